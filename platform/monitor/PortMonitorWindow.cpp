#include "platform/monitor/PortMonitorWindow.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/port/PortTexts.h"
#include "platform/monitor/MonitorTexts.h"

namespace port {
namespace {

namespace text = monitor_texts;

constexpr int kLampSize = 14;
constexpr int kWayWidth = 300;  // room for a reason on two lines, not five
constexpr const char* kLampLit = "background-color: #2bd13b; border: 1px solid #1a7a24; border-radius: 7px;";
constexpr const char* kLampDark = "background-color: #3a3a3a; border: 1px solid #202020; border-radius: 7px;";
constexpr const char* kLitProperty = "lit";
constexpr std::array<const char*, lpt::kAxes> kAxisNames = {"X", "Y", "Z"};

QLabel* AddLabel(QGridLayout* grid, int row, int column, const QString& text, const QString& name = {})
{
    auto* label = new QLabel(text);
    // Device names and reasons come from settings and the system: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, column);
    return label;
}

QGroupBox* AddSection(QVBoxLayout* column, const QString& name, QGridLayout*& grid)
{
    auto* box = new QGroupBox;
    box->setObjectName(name);
    grid = new QGridLayout(box);
    column->addWidget(box);
    return box;
}

}  // namespace

CPortMonitorWindow::CPortMonitorWindow(QWidget* owner, Save save)
    : QWidget(owner, Qt::Window)
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("portMonitor"));
    setWindowTitle(QString::fromUtf8(text::kTitle));
    // On a small screen the window gets less room than its rows want: they
    // scroll rather than be cut.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pScroll = new QScrollArea;
    m_pScroll->setObjectName(QStringLiteral("scroll"));
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_pScroll);
    auto* content = new QWidget;
    m_pScroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    QGridLayout* grid = nullptr;

    AddSection(column, QStringLiteral("ports"), grid)->setTitle(QString::fromUtf8(text::kPorts));
    for (std::size_t index = 0; index < m_ways.size(); ++index) {
        const int lpt = static_cast<int>(index);
        AddLabel(grid, lpt, 0, QString::fromStdString(texts::LptName(lpt)) + QLatin1Char(':'));
        m_ways[index] = AddLabel(grid, lpt, 1, {}, QStringLiteral("way%1").arg(lpt + 1));
        m_ways[index]->setWordWrap(true);
        m_ways[index]->setMinimumWidth(kWayWidth);
    }
    grid->setColumnStretch(1, 1);

    m_pLinesBox = AddSection(column, QStringLiteral("lines"), grid);
    for (int line = 0; line < lpt::kDataLines; ++line) {
        auto* lamp = AddLabel(grid, 0, line, {}, QStringLiteral("lamp%1").arg(line));
        lamp->setFixedSize(kLampSize, kLampSize);
        grid->setAlignment(lamp, Qt::AlignHCenter);
        m_lamps[line] = lamp;
        AddLabel(grid, 1, line, text::LineLabel(line))->setAlignment(Qt::AlignHCenter);
    }

    m_pAxesBox = AddSection(column, QStringLiteral("axes"), grid);
    AddLabel(grid, 0, 1, QString::fromUtf8(text::kPosition));
    AddLabel(grid, 0, 2, QString::fromUtf8(text::kLastTrain));
    for (int axis = 0; axis < lpt::kAxes; ++axis) {
        const QString name = QString::fromUtf8(kAxisNames[axis]);
        AddLabel(grid, axis + 1, 0, name);
        m_positions[axis] = AddLabel(grid, axis + 1, 1, {}, QStringLiteral("position") + name);
        m_positions[axis]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_steps[axis] = AddLabel(grid, axis + 1, 2, {}, QStringLiteral("steps") + name);
    }
    grid->setColumnStretch(2, 1);

    m_pTrainBox = AddSection(column, QStringLiteral("train"), grid);
    const auto addFigure = [&](int row, const char* caption, const char* name) {
        AddLabel(grid, row, 0, QString::fromUtf8(caption));
        return AddLabel(grid, row, 1, {}, QString::fromUtf8(name));
    };
    m_pWrites = addFigure(0, text::kWrites, "writes");
    m_pDuration = addFigure(1, text::kDuration, "duration");
    m_pHigh = addFigure(2, text::kHigh, "high");
    m_pLow = addFigure(3, text::kLow, "low");
    m_pStepRate = addFigure(4, text::kStepRate, "stepRate");
    m_pRealtime = addFigure(5, text::kRealtime, "realtime");
    m_pRealtime->setWordWrap(true);
    m_pSpacing = addFigure(6, text::kSpacing, "spacing");
    m_pInterruption = AddLabel(grid, 7, 0, {}, QStringLiteral("interruption"));
    grid->addWidget(m_pInterruption, 7, 0, 1, 2);
    m_pInterruption->setWordWrap(true);
    m_pInterruption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->setColumnStretch(1, 1);

    auto* saveButton = new QPushButton(QString::fromUtf8(text::kSave));
    saveButton->setObjectName(QStringLiteral("save"));
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [this] { SaveRecording(); });
    column->addWidget(saveButton, 0, Qt::AlignRight);

    Show(MonitorView{});
}

void CPortMonitorWindow::Show(const MonitorView& view)
{
    m_shown = view;
    for (std::size_t index = 0; index < m_ways.size(); ++index) {
        m_ways[index]->setText(QString::fromStdString(text::Way(view.ports[index])));
    }
    m_pLinesBox->setTitle(text::OfPort(text::kLines, view.shownPort));
    for (int line = 0; line < lpt::kDataLines; ++line) {
        const bool lit = view.lines & (1u << line);
        m_lamps[line]->setProperty(kLitProperty, lit);
        m_lamps[line]->setStyleSheet(QString::fromUtf8(lit ? kLampLit : kLampDark));
    }
    m_pAxesBox->setTitle(text::OfPort(text::kAxes, view.shownPort));
    for (int axis = 0; axis < lpt::kAxes; ++axis) {
        m_positions[axis]->setText(text::Position(view.positions[axis]));
        m_steps[axis]->setText(text::Steps(view.lastTrain.axes[axis]));
    }
    const TrainFigures& train = view.lastTrain;
    m_pTrainBox->setTitle(text::OfPort(text::kLastTrain, view.shownPort));
    m_pWrites->setText(text::Writes(train.writes));
    m_pDuration->setText(text::Duration(train.durationNs));
    m_pHigh->setText(text::Spans(train.high));
    m_pLow->setText(text::Spans(train.low));
    m_pStepRate->setText(text::StepRate(train.stepsPerSecond));
    m_pRealtime->setText(text::Realtime(train.writes ? view.run : std::nullopt));
    m_pSpacing->setText(text::Spacing(train.spacing));
    const QString interruption = text::Interruption(train.spacing);
    m_pInterruption->setText(interruption);
    m_pInterruption->setVisible(!interruption.isEmpty());
}

void CPortMonitorWindow::SaveRecording()
{
    QFileDialog dialog(this, QString::fromUtf8(text::kSaveTitle), QString::fromUtf8(text::kDefaultFile),
                       QString::fromUtf8(text::kVcdFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromUtf8(text::kVcdSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::filesystem::path file = dialog.selectedFiles().constFirst().toStdString();
    if (const FileError error = m_save(file)) {
        std::fprintf(stderr, "Achsprobe: %s\n", error.english.c_str());
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(text::kTitle), QString::fromStdString(error.german),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

QSize CPortMonitorWindow::WantedSize()
{
    // Measured with the widest figures a train gives, so that the first
    // train does not widen the window past where it was placed.
    MonitorView widest;
    widest.lastTrain.writes = 800;
    widest.lastTrain.durationNs = 999e6;
    widest.lastTrain.high = {400, 999e6, 999e6, 999e6};
    widest.lastTrain.low = widest.lastTrain.high;
    widest.lastTrain.stepsPerSecond = 999999;
    widest.lastTrain.spacing = {800, 999e6, 999e6, 999e6, 999e6};
    widest.run.emplace();
    widest.run->priority = realtime::Priority::TooLong;
    widest.run->expectedNs = widest.run->limitNs = 999e6;
    for (auto& axis : widest.lastTrain.axes) axis = {400, 400};
    for (auto& position : widest.positions) position = -999999;
    widest.ports = m_shown.ports;
    const MonitorView shown = m_shown;
    Show(widest);
    const QSize content = m_pScroll->widget()->sizeHint();
    Show(shown);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return content + QSize(scrollBar, 0);
}

QRect PlaceNear(const QRect& owner, const QRect& workArea, const QSize& wanted)
{
    constexpr int kGap = 8;
    // The room on each side of the owner, in the order the monitor prefers.
    const QRect sides[] = {
        QRect(QPoint(owner.right() + 1 + kGap, workArea.top()), workArea.bottomRight()),
        QRect(workArea.topLeft(), QPoint(owner.left() - 1 - kGap, workArea.bottom())),
        QRect(QPoint(workArea.left(), owner.bottom() + 1 + kGap), workArea.bottomRight()),
        QRect(workArea.topLeft(), QPoint(workArea.right(), owner.top() - 1 - kGap)),
    };
    QRect best;
    long long bestArea = -1;
    for (const QRect& side : sides) {
        if (side.width() <= 0 || side.height() <= 0) continue;
        const QSize fits = wanted.boundedTo(side.size());
        const long long area = static_cast<long long>(fits.width()) * fits.height();
        if (area <= bestArea) continue;
        bestArea = area;
        QRect frame(QPoint(0, 0), fits);
        // Level with the owner's top where it can be, else as close as the side allows.
        const bool beside = side.top() == workArea.top() && side.bottom() == workArea.bottom();
        frame.moveTopLeft(side.topLeft());
        if (beside) frame.moveTop(std::clamp(owner.top(), side.top(), side.bottom() - fits.height() + 1));
        if (side.left() < owner.left() && beside) frame.moveRight(side.right());
        if (!beside) frame.moveLeft(std::clamp(owner.left(), side.left(), side.right() - fits.width() + 1));
        if (side.top() < owner.top() && !beside) frame.moveBottom(side.bottom());
        best = frame;
    }
    constexpr QSize kUsable(260, 180);
    if (best.width() >= std::min(kUsable.width(), wanted.width())
        && best.height() >= std::min(kUsable.height(), wanted.height())) {
        return best;
    }
    // No side has room: the whole work area's corner farthest from the owner covers least.
    QRect frame(QPoint(0, 0), wanted.boundedTo(workArea.size()));
    const QPoint centre = owner.center();
    if (centre.x() - workArea.left() > workArea.right() - centre.x()) frame.moveLeft(workArea.left());
    else frame.moveRight(workArea.right());
    if (centre.y() - workArea.top() > workArea.bottom() - centre.y()) frame.moveTop(workArea.top());
    else frame.moveBottom(workArea.bottom());
    return frame;
}

void CPortMonitorWindow::PlaceBesideOwner()
{
    QWidget* owner = parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame the window manager adds, once the window has one; a usual one before.
    const QMargins frameMargins = isVisible() ? QMargins(geometry().left() - frameGeometry().left(),
                                                         geometry().top() - frameGeometry().top(),
                                                         frameGeometry().right() - geometry().right(),
                                                         frameGeometry().bottom() - geometry().bottom())
                                              : QMargins(4, 28, 4, 4);
    const QRect workArea = screen->availableGeometry();
    const QRect ownerFrame = owner ? owner->frameGeometry() : QRect(workArea.center(), QSize(1, 1));
    const QSize wanted = WantedSize().grownBy(frameMargins);
    const QRect frame = PlaceNear(ownerFrame, workArea, wanted);
    resize(frame.size().shrunkBy(frameMargins));
    move(frame.topLeft());
}

}  // namespace port
