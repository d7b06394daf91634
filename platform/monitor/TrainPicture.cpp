#include "platform/monitor/TrainPicture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "figures/GermanFigures.h"
#include "platform/monitor/FlowLayout.h"
#include "platform/monitor/PictureTexts.h"
#include "platform/scope/OutputFileErrors.h"

namespace monitor {
namespace {

namespace text = picture_texts;

constexpr int kPlotHeight = 130;
constexpr int kStripRowHeight = 18;
// Narrower than this, the strip's pulses would be a grey band: the plot alone.
constexpr int kStripMinWidth = 300;
// Narrower than this, the decade labels leave the plot too few columns to tell anything.
constexpr int kPlotMinWidth = 200;
constexpr int kScrollSteps = 1000;
const QColor kGapColour(0xd0, 0x20, 0x20);
const QColor kMedianColour(0x20, 0x60, 0xc0);
const QColor kTraceColour(0x20, 0x20, 0x20);
const QColor kStripColour(0x1a, 0x7a, 0x24);

QString Time(double ns) { return QString::fromStdString(figures::Duration(ns)); }

// A gap of 0 ns (two writes within the clock's step) still has a place on a log scale.
double Positive(double ns) { return std::max(ns, 1.0); }

QString LineName(int line)
{
    const int axis = line / 2;
    const bool step = lpt::StepLine(axis) == (1u << line);
    return QStringLiteral("D%1 %2 %3").arg(line).arg(QChar(u"XYZ"[axis]))
        .arg(QString::fromUtf8(step ? text::kStepLine : text::kDirectionLine));
}

}  // namespace

std::uint64_t TrainSpan::First() const
{
    return log ? std::clamp(from, log->First(), log->Total()) : 0;
}

std::uint64_t TrainSpan::End() const
{
    return log ? std::clamp(to, First(), log->Total()) : 0;
}

std::uint8_t TrainSpan::MovedLines() const
{
    std::uint8_t moved = 0;
    std::uint8_t last = before;
    for (std::uint64_t number = First(); number < End(); ++number) {
        moved |= last ^ At(number).value;
        last = At(number).value;
    }
    return moved;
}

SpacingColumns ColumnsOf(const TrainSpan& train, int columns)
{
    SpacingColumns result;
    const std::size_t writes = train.Writes();
    if (writes < 2 || columns <= 0) return result;
    result.gaps = writes - 1;
    const auto used = static_cast<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(columns), result.gaps));
    result.lowest.assign(used, 0);
    result.highest.assign(used, 0);
    const std::uint64_t first = train.First();
    for (std::size_t gap = 0; gap < result.gaps; ++gap) {
        const double ns = static_cast<double>(train.At(first + gap + 1).ns - train.At(first + gap).ns);
        const std::size_t column = gap * used / result.gaps;
        const bool opens = gap == 0 || (gap - 1) * used / result.gaps != column;
        result.lowest[column] = opens ? ns : std::min(result.lowest[column], ns);
        result.highest[column] = opens ? ns : std::max(result.highest[column], ns);
        if (ns > result.largestNs || gap == 0) {
            result.largestNs = ns;
            result.largestAt = gap + 1;
        }
    }
    return result;
}

void CTextCache::Draw(QPainter& painter, const QRectF& rect, int flags, const QString& text)
{
    if (painter.font() != m_font) {
        m_font = painter.font();
        m_laid.clear();
    }
    auto laid = m_laid.find(text);
    if (laid == m_laid.end()) {
        // The figures change from train to train: a few trains' texts are kept.
        if (m_laid.size() > 64) m_laid.clear();
        QTextLayout layout(text, m_font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(QWIDGETSIZE_MAX);
        layout.endLayout();
        QStaticText prepared(text);
        prepared.setTextFormat(Qt::PlainText);
        prepared.prepare(QTransform(), m_font);
        laid = m_laid.insert(text, {prepared, QSizeF(line.naturalTextWidth(), line.height())});
    }
    const QSizeF size = laid->size;
    if (size.width() > rect.width() || size.height() > rect.height()) {
        painter.drawText(rect, flags, text);
        return;
    }
    // Where drawText puts a line that fits.
    QPointF at = rect.topLeft();
    if (flags & Qt::AlignRight) at.rx() += rect.width() - size.width();
    else if (flags & Qt::AlignHCenter) at.rx() += (rect.width() - size.width()) / 2;
    if (flags & Qt::AlignBottom) at.ry() += rect.height() - size.height();
    else if (flags & Qt::AlignVCenter) at.ry() += (rect.height() - size.height()) / 2;
    painter.drawStaticText(at, laid->text);
}

void PaintSpacing(QPainter& painter, const QRect& area, const TrainSpan& train, const SpacingMarks& marks,
                  CTextCache* texts)
{
    const auto drawText = [&](const QRectF& rect, int flags, const QString& text) {
        if (texts) texts->Draw(painter, rect, flags, text);
        else painter.drawText(rect, flags, text);
    };
    painter.save();
    painter.fillRect(area, Qt::white);
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    // Room on the left for the longest decade label a train can bring ("0,0100 µs").
    const QRect plot = area.adjusted(metrics.horizontalAdvance(QStringLiteral("0,0100 µs")) + 8, line + 2, -8, -line - 4);
    painter.setPen(Qt::black);
    drawText(QRect(plot.left() + 2, area.top(), plot.width(), line), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromUtf8(text::kSpacingAxis));
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    const SpacingColumns columns = ColumnsOf(train, plot.width());
    if (columns.gaps == 0 || plot.width() <= 0 || plot.height() <= 0) {
        drawText(plot, Qt::AlignCenter, QString::fromUtf8(text::kNoTrain));
        painter.restore();
        return;
    }

    // Whole decades, one below the shortest gap to one above the longest.
    const double shortest = *std::min_element(columns.lowest.begin(), columns.lowest.end());
    double low = std::floor(std::log10(Positive(std::min(shortest, marks.medianNs > 0 ? marks.medianNs : shortest))));
    double high = std::ceil(std::log10(Positive(std::max(columns.largestNs, marks.warnFromNs)) * 1.01));
    if (high <= low) high = low + 1;
    const auto y = [&](double ns) {
        const double share = (std::log10(Positive(ns)) - low) / (high - low);
        return plot.bottom() - share * (plot.height() - 1);
    };
    const double columnWidth = static_cast<double>(plot.width()) / static_cast<double>(columns.lowest.size());
    const auto x = [&](std::size_t column) { return plot.left() + (static_cast<double>(column) + 0.5) * columnWidth; };

    painter.setPen(QColor(0xd8, 0xd8, 0xd8));
    for (double decade = low; decade <= high; ++decade) {
        const int at = static_cast<int>(std::lround(y(std::pow(10.0, decade))));
        painter.setPen(QColor(0xd8, 0xd8, 0xd8));
        painter.drawLine(plot.left() + 1, at, plot.right() - 1, at);
        painter.setPen(Qt::black);
        drawText(QRect(area.left(), at - line / 2, plot.left() - area.left() - 4, line),
                         Qt::AlignRight | Qt::AlignVCenter, Time(std::pow(10.0, decade)));
    }
    drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), line), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("1"));
    drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), line), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromUtf8(text::kEdgeAxis));
    drawText(QRect(plot.left(), plot.bottom() + 2, plot.width(), line), Qt::AlignRight | Qt::AlignTop,
                     QString::number(columns.gaps));

    // The gaps: a line through the columns' highest, each column's spread as a bar.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath trace;
    for (std::size_t column = 0; column < columns.lowest.size(); ++column) {
        const QPointF top(x(column), y(columns.highest[column]));
        if (column == 0) trace.moveTo(top);
        else trace.lineTo(top);
    }
    painter.setPen(QPen(kTraceColour, 1));
    painter.drawPath(trace);
    // In one call: one call a column was most of the plot's paint.
    std::vector<QLineF> spreads;
    spreads.reserve(columns.lowest.size());
    for (std::size_t column = 0; column < columns.lowest.size(); ++column) {
        if (columns.highest[column] > columns.lowest[column]) {
            spreads.emplace_back(QPointF(x(column), y(columns.lowest[column])), QPointF(x(column), y(columns.highest[column])));
        }
    }
    painter.drawLines(spreads.data(), static_cast<int>(spreads.size()));

    if (marks.medianNs > 0) {
        const double at = y(marks.medianNs);
        painter.setPen(QPen(kMedianColour, 1, Qt::DashLine));
        painter.drawLine(QPointF(plot.left() + 1, at), QPointF(plot.right() - 1, at));
        drawText(QRectF(plot.left() + 4, at + 1, plot.width() - 8, line), Qt::AlignRight | Qt::AlignTop,
                         QString::fromUtf8(text::kMedian) + QLatin1Char(' ') + Time(marks.medianNs));
    }

    // The warned gaps: a red bar from the floor, so that one among hundreds is seen.
    if (marks.warnFromNs > 0) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (std::size_t column = 0; column < columns.lowest.size(); ++column) {
            if (columns.highest[column] < marks.warnFromNs) continue;
            const QPointF top(x(column), y(columns.highest[column]));
            painter.setPen(QPen(kGapColour, 2));
            painter.drawLine(QPointF(top.x(), plot.bottom()), top);
            painter.setBrush(kGapColour);
            painter.drawEllipse(top, 3, 3);
        }
        if (columns.largestNs >= marks.warnFromNs) {
            const double at = x(std::min(columns.lowest.size() - 1,
                                         (columns.largestAt - 1) * columns.lowest.size() / columns.gaps));
            const QString label = QString::fromUtf8(text::kLongest) + QLatin1Char(' ') + Time(columns.largestNs);
            const int width = metrics.horizontalAdvance(label) + 4;
            const double left = std::clamp(at + 6, double(plot.left() + 2), double(plot.right() - width));
            painter.setPen(kGapColour);
            drawText(QRectF(left, plot.top() + 2, width, line), Qt::AlignLeft, label);
        }
    }
    painter.restore();
}

void PaintStrip(QPainter& painter, const QRect& area, const TrainSpan& train, double fromNs, double toNs,
                CTextCache* texts)
{
    const auto drawText = [&](const QRectF& rect, int flags, const QString& text) {
        if (texts) texts->Draw(painter, rect, flags, text);
        else painter.drawText(rect, flags, text);
    };
    painter.save();
    painter.fillRect(area, Qt::white);
    const QFontMetrics metrics = painter.fontMetrics();
    const int line = metrics.height();
    const std::uint8_t moved = train.MovedLines();
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("D7 Z Richtung")) + 8;
    const QRect lanes = area.adjusted(labelWidth, 2, -8, -line - 4);
    if (train.Writes() == 0 || moved == 0 || toNs <= fromNs || lanes.width() <= 0) {
        painter.setPen(Qt::black);
        drawText(area, Qt::AlignCenter, QString::fromUtf8(text::kNoTrain));
        painter.restore();
        return;
    }
    const std::uint64_t start = train.At(train.First()).ns;
    const auto x = [&](std::uint64_t ns) {
        const double share = (static_cast<double>(ns - start) - fromNs) / (toNs - fromNs);
        return lanes.left() + std::clamp(share, -0.01, 1.01) * lanes.width();
    };
    const int rows = std::popcount(moved);
    const double rowHeight = static_cast<double>(lanes.height()) / rows;
    int row = 0;
    for (int dataLine = 0; dataLine < lpt::kDataLines; ++dataLine) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << dataLine);
        if (!(moved & bit)) continue;
        const double highY = lanes.top() + row * rowHeight + 3;
        const double lowY = lanes.top() + (row + 1) * rowHeight - 3;
        painter.setPen(Qt::black);
        drawText(QRectF(area.left() + 4, highY, labelWidth - 8, lowY - highY), Qt::AlignLeft | Qt::AlignVCenter,
                         LineName(dataLine));
        // The wave filled, not stroked: a train of hundreds of pulses was as
        // many one-pixel strokes, a third of the monitor's update. An edge
        // fills its pixel column from the high row to the low one, a level
        // its row; edges in neighbouring columns fill one block. Only the
        // writes inside the view and the one each side draw.
        const auto pixel = [](double at) { return static_cast<int>(std::floor(at)); };
        const int top = pixel(highY);
        const int bottom = pixel(lowY);
        const auto fillLevel = [&](bool high, int from, int to) {
            if (to >= from) painter.fillRect(QRect(from, high ? top : bottom, to - from + 1, 1), kStripColour);
        };
        bool level = train.before & bit;
        double lastX = lanes.left();
        int from = pixel(lastX);  // where the level drawn last begins
        std::optional<QRect> block;  // the columns of edges next to each other
        for (std::uint64_t number = train.First(); number < train.End(); ++number) {
            const port::WriteRecord& write = train.At(number);
            const bool now = write.value & bit;
            if (now == level) continue;
            const double at = x(write.ns);
            if (at > lanes.right() + 1) break;
            lastX = std::max(at, lastX);
            const int column = pixel(lastX);
            if (!block || column > block->right() + 1) {
                if (block) painter.fillRect(*block, kStripColour);
                fillLevel(level, from, column);
                block = QRect(QPoint(column, top), QPoint(column, bottom));
            }
            block->setRight(column);
            from = column;
            level = now;
        }
        if (block) painter.fillRect(*block, kStripColour);
        fillLevel(level, from, pixel(lanes.right()));
        ++row;
    }
    painter.setPen(Qt::black);
    const QRect times(lanes.left(), lanes.bottom() + 2, lanes.width(), line);
    drawText(times, Qt::AlignLeft | Qt::AlignTop, fromNs > 0 ? Time(fromNs) : QStringLiteral("0"));
    drawText(times, Qt::AlignRight | Qt::AlignTop, Time(toNs));
    drawText(times, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Δ ") + Time(toNs - fromNs));
    painter.restore();
}

class CTrainPicture::Plot : public QWidget {
public:
    explicit Plot(CTrainPicture& picture) : m_picture(picture)
    {
        // It paints every pixel of its own: what is under it need not paint first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumHeight(kPlotHeight);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {480, kPlotHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintSpacing(painter, rect(), m_picture.m_train, m_picture.m_marks, &m_texts);
    }

private:
    CTrainPicture& m_picture;
    CTextCache m_texts;
};

class CTrainPicture::Strip : public QWidget {
public:
    explicit Strip(CTrainPicture& picture) : m_picture(picture)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setToolTip(QString::fromUtf8(text::kZoomHint));
    }
    QSize sizeHint() const override { return {480, Height()}; }
    int Height() const
    {
        const int rows = std::max(1, std::popcount(m_picture.m_train.MovedLines()));
        return rows * kStripRowHeight + fontMetrics().height() + 8;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintStrip(painter, rect(), m_picture.m_train, m_picture.m_viewFrom, m_picture.m_viewFrom + m_picture.m_viewSpan,
                   &m_texts);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        const double at = std::clamp(event->position().x() / std::max(1, width()), 0.0, 1.0);
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0) m_picture.Zoom(std::pow(0.5, steps), at);
        event->accept();
    }

private:
    CTrainPicture& m_picture;
    CTextCache m_texts;
};

CTrainPicture::CTrainPicture(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picture"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_pPlot = new Plot(*this);
    m_pPlot->setObjectName(QStringLiteral("spacingPlot"));
    column->addWidget(m_pPlot);
    auto* tooNarrow = new CWrappingLabel(QString::fromUtf8(text::kTooNarrow));
    tooNarrow->setObjectName(QStringLiteral("tooNarrow"));
    tooNarrow->hide();
    m_pTooNarrow = tooNarrow;
    column->addWidget(m_pTooNarrow);

    m_pStripBox = new QWidget;
    auto* stripColumn = new QVBoxLayout(m_pStripBox);
    stripColumn->setContentsMargins(0, 0, 0, 0);
    m_pStrip = new Strip(*this);
    m_pStrip->setObjectName(QStringLiteral("logicStrip"));
    stripColumn->addWidget(m_pStrip);
    auto* row = new QHBoxLayout;
    m_pScroll = new QScrollBar(Qt::Horizontal);
    m_pScroll->setRange(0, 0);
    connect(m_pScroll, &QScrollBar::valueChanged, this, [this](int value) {
        const double room = std::max(0.0, TrainNs() - m_viewSpan);
        if (m_pScroll->maximum() > 0) m_viewFrom = room * value / m_pScroll->maximum();
        m_pStrip->update();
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
    addButton("+", text::kZoomIn, "zoomIn", [this] { Zoom(0.5); });
    addButton("−", text::kZoomOut, "zoomOut", [this] { Zoom(2); });
    addButton("↔", text::kWhole, "zoomAll", [this] { ShowWholeTrain(); });
    stripColumn->addLayout(row);
    column->addWidget(m_pStripBox);
}

void CTrainPicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_pStripBox->setVisible(width() >= kStripMinWidth);
    m_pPlot->setVisible(width() >= kPlotMinWidth);
    m_pTooNarrow->setVisible(width() < kPlotMinWidth);
}

bool CTrainPicture::PlotShown() const
{
    return m_pPlot->isVisibleTo(this);
}

bool CTrainPicture::StripShown() const
{
    return m_pStripBox->isVisibleTo(this);
}

void CTrainPicture::Show(const TrainSpan& train, const SpacingMarks& marks)
{
    const bool sameTrain = train.log == m_train.log && train.from == m_train.from && train.to == m_train.to;
    m_train = train;
    m_marks = marks;
    m_pStrip->setFixedHeight(m_pStrip->Height());
    if (!sameTrain) ShowWholeTrain();
    m_pPlot->update();
    m_pStrip->update();
}

double CTrainPicture::TrainNs() const
{
    if (m_train.Writes() < 2) return 0;
    return static_cast<double>(m_train.At(m_train.End() - 1).ns - m_train.At(m_train.First()).ns);
}

void CTrainPicture::ShowWholeTrain()
{
    m_viewFrom = 0;
    m_viewSpan = TrainNs();
    FollowView();
}

void CTrainPicture::Zoom(double factor, double at)
{
    const double whole = TrainNs();
    if (whole <= 0) return;
    // Down to about one pulse: a high and a low of the median edge.
    const double narrowest = std::min(whole, std::max(10.0, 2 * m_marks.medianNs));
    const double span = std::clamp(m_viewSpan * factor, narrowest, whole);
    const double pivot = m_viewFrom + at * m_viewSpan;
    m_viewFrom = std::clamp(pivot - at * span, 0.0, whole - span);
    m_viewSpan = span;
    FollowView();
}

void CTrainPicture::FollowView()
{
    const double room = std::max(0.0, TrainNs() - m_viewSpan);
    const QSignalBlocker quiet(m_pScroll);
    m_pScroll->setRange(0, room > 0 ? kScrollSteps : 0);
    m_pScroll->setPageStep(room > 0 ? static_cast<int>(kScrollSteps * m_viewSpan / std::max(1.0, room)) : 0);
    m_pScroll->setValue(room > 0 ? static_cast<int>(std::lround(kScrollSteps * m_viewFrom / room)) : 0);
    m_pStrip->update();
}

scope::FileError CTrainPicture::Save(const std::filesystem::path& file, int width) const
{
    const std::string name = file.string();
    const bool svg = file.extension() == ".svg" || file.extension() == ".SVG";
    QSaveFile out(QString::fromStdString(name));
    if (!out.open(QIODevice::WriteOnly)) {
        const std::string reason = out.errorString().toStdString();
        return {"open " + name + ": " + reason, scope::texts::CannotCreateFile(name, reason)};
    }
    const bool strip = StripShown();
    const int stripHeight = strip ? m_pStrip->Height() : 0;
    const QSize size(width, kPlotHeight + stripHeight);
    const auto paint = [&](QPainter& painter) {
        painter.setFont(font());
        PaintSpacing(painter, QRect(0, 0, width, kPlotHeight), m_train, m_marks);
        if (strip) {
            PaintStrip(painter, QRect(0, kPlotHeight, width, stripHeight), m_train, m_viewFrom, m_viewFrom + m_viewSpan);
        }
    };
    bool written = false;
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&out);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QString::fromUtf8(text::kHeading));
        QPainter painter;
        if (painter.begin(&generator)) {
            paint(painter);
            written = painter.end();
        }
    } else {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paint(painter);
        painter.end();
        written = image.save(&out, "PNG");
    }
    if (!written || !out.commit()) {
        const std::string reason = out.errorString().toStdString();
        return {"write " + name + ": " + reason, scope::texts::CannotWriteFile(name, reason)};
    }
    return {};
}

}  // namespace monitor
