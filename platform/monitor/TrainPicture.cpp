/*
 * Stacks a spacing plot, a note for narrow windows and a logic strip with its controls in one
 * column, and shows or hides them by the widget's width. Show hands a train to both the plot and
 * the strip. Moving the scroll bar scrolls the strip, and the callback given to the strip runs
 * FollowView, which sets the bar without sending its signal back. Save paints the same plot and
 * strip into a file.
 */
#include "platform/monitor/TrainPicture.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/monitor/FlowLayout.h"
#include "platform/monitor/LogicStrip.h"
#include "platform/monitor/PictureTexts.h"
#include "platform/monitor/SpacingPlot.h"

namespace monitor {
namespace {

namespace text = picture_texts;

// Narrower than this, the strip's pulses would be a grey band: the plot alone.
constexpr int kStripMinWidth = 300;
// Narrower than this, the decade labels leave the plot too few columns to tell anything.
constexpr int kPlotMinWidth = 200;
// The bar counts in thousandths of the hidden part of the train, not in nanoseconds: 500 is the
// middle, however long the train.
constexpr int kScrollSteps = 1000;

}  // namespace

CTrainPicture::CTrainPicture(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picture"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pPlot = new CSpacingPlot;
    m_pPlot->setObjectName(QStringLiteral("spacingPlot"));
    column->addWidget(m_pPlot);
    m_pTooNarrow = new CWrappingLabel(QString::fromUtf8(text::kTooNarrow));
    m_pTooNarrow->setObjectName(QStringLiteral("tooNarrow"));
    m_pTooNarrow->hide();
    column->addWidget(m_pTooNarrow);

    m_pStripBox = new QWidget;
    auto* stripColumn = new QVBoxLayout(m_pStripBox);
    stripColumn->setContentsMargins(0, 0, 0, 0);
    // The callback uses m_pScroll, which is created further down, so it must not run before then.
    m_pStrip = new CLogicStrip([this] { FollowView(); });
    m_pStrip->setObjectName(QStringLiteral("logicStrip"));
    stripColumn->addWidget(m_pStrip);
    auto* row = new QHBoxLayout;
    m_pScroll = new QScrollBar(Qt::Horizontal);
    m_pScroll->setRange(0, 0);
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int value) {
        // A maximum of 0 means nothing to scroll, and would be a zero divisor; otherwise 250 of
        // 1000 passes on 0.25.
        if (m_pScroll->maximum() > 0) m_pStrip->ScrollTo(static_cast<double>(value) / m_pScroll->maximum());
    });
    row->addWidget(m_pScroll, 1);
    const auto addButton = [&](const char* label, const char* tip, const char* name, auto action) {
        auto* button = new QToolButton;
        button->setText(QString::fromUtf8(label));
        button->setToolTip(QString::fromUtf8(tip));
        button->setObjectName(QString::fromUtf8(name));
        connect(button, &QToolButton::clicked, this, action);
        row->addWidget(button);
    };
    addButton("+", text::kZoomIn, "zoomIn", [this] { m_pStrip->Zoom(0.5); });
    addButton("−", text::kZoomOut, "zoomOut", [this] { m_pStrip->Zoom(2); });
    addButton("↔", text::kWhole, "zoomAll", [this] { m_pStrip->ShowWholeTrain(); });
    // The bar and the buttons were made without a parent; adding the row here makes them children
    // of m_pStripBox, which then owns them.
    stripColumn->addLayout(row);
    column->addWidget(m_pStripBox);
}

void CTrainPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At 250 pixels only the plot is left, at 150 only the note.
    m_pStripBox->setVisible(width() >= kStripMinWidth);
    m_pPlot->setVisible(width() >= kPlotMinWidth);
    m_pTooNarrow->setVisible(width() < kPlotMinWidth);
}

bool CTrainPicture::PlotShown() const
{
    // Tells whether the plot would show if this widget did, so the answer holds in a hidden window
    // too.
    return m_pPlot->isVisibleTo(this);
}

bool CTrainPicture::StripShown() const
{
    return m_pStripBox->isVisibleTo(this);
}

const TrainSpan& CTrainPicture::Train() const
{
    return m_pPlot->Train();
}

void CTrainPicture::Show(const TrainSpan& train, const SpacingMarks& marks)
{
    m_pPlot->Show(train, marks);
    m_pStrip->Show(train, marks.medianNs);
}

void CTrainPicture::FollowView()
{
    // The nanoseconds outside the view. A train of 10000 with a view of 2000 from 4000 leaves
    // 8000: the value is 500 and the page step 250.
    const double room = std::max(0.0, m_pStrip->Train().Ns() - m_pStrip->ViewSpan());
    // Without this, setRange and setValue would send valueChanged and scroll the strip again, to a
    // rounded place.
    const QSignalBlocker quiet(m_pScroll);
    m_pScroll->setRange(0, room > 0 ? kScrollSteps : 0);
    m_pScroll->setPageStep(room > 0 ? static_cast<int>(kScrollSteps * m_pStrip->ViewSpan() / std::max(1.0, room)) : 0);
    m_pScroll->setValue(room > 0 ? static_cast<int>(std::lround(kScrollSteps * m_pStrip->ViewFrom() / room)) : 0);
}

scope::FileError CTrainPicture::Save(const std::filesystem::path& file, int width) const
{
    const std::string name = file.string();
    // Just these two spellings choose SVG; any other suffix gives a PNG.
    const bool svg = file.extension() == ".svg" || file.extension() == ".SVG";
    // QSaveFile replaces the target at commit, so a return before that leaves an existing file as
    // it was.
    QSaveFile out(QString::fromStdString(name));
    if (!out.open(QIODevice::WriteOnly)) {
        const std::string reason = out.errorString().toStdString();
        return {"open " + name + ": " + reason, scope::texts::CannotCreateFile(name, reason)};
    }
    const bool strip = StripShown();
    const int stripHeight = strip ? m_pStrip->Height() : 0;
    const QSize size(width, CSpacingPlot::kHeight + stripHeight);
    QSvgGenerator generator;
    QImage image;
    if (svg) {
        generator.setOutputDevice(&out);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QString::fromUtf8(text::kHeading));
    } else {
        image = QImage(size, QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::white);
    }
    QPainter painter;
    bool written = painter.begin(svg ? static_cast<QPaintDevice*>(&generator) : &image);
    if (written) {
        painter.setFont(font());
        m_pPlot->Paint(painter, QRect(0, 0, width, CSpacingPlot::kHeight), nullptr);
        if (strip) m_pStrip->Paint(painter, QRect(0, CSpacingPlot::kHeight, width, stripHeight), nullptr);
        // Painting must end before the commit below, as the SVG generator writes its document to
        // the device at the end.
        written = painter.end();
    }
    if (written && !svg) written = image.save(&out, "PNG");
    if (!written || !out.commit()) {
        const std::string reason = out.errorString().toStdString();
        return {"write " + name + ": " + reason, scope::texts::CannotWriteFile(name, reason)};
    }
    return {};
}

}  // namespace monitor
