/*
 * Shows the state of the simulated and real ports in a window of its own and lets the user save
 * the recording. The constructor builds all widgets once and keeps pointers to those that change;
 * from then on Show overwrites their contents from a complete MonitorView, so no earlier view has
 * to be remembered. Saving goes through the callback given at construction, which gets the chosen
 * path and reports an error in two languages. The widgets belong to Qt's parent tree, and the
 * stored pointers do not own them.
 */
#include "platform/port/monitor/PortMonitorWindow.h"

#include <cstdio>
#include <utility>

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/port/PortTexts.h"
#include "platform/port/monitor/MonitorTexts.h"

namespace port {
namespace {

namespace text = monitor_texts;

// Twice the 7px radius in the style sheets below, which makes the square label a disc; the two
// must change together.
constexpr int kLampSize = 14;
constexpr int kWayWidth = 300;  // room for a reason on two lines, not five
constexpr const char* kLampLit = "background-color: #2bd13b; border: 1px solid #1a7a24; border-radius: 7px;";
constexpr const char* kLampDark = "background-color: #3a3a3a; border: 1px solid #202020; border-radius: 7px;";
constexpr const char* kLitProperty = "lit";
// In the order of the axis indexes. The names also end the object names, as in "positionX".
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

// Hands out the new section's grid through the reference, replacing the previous one. The box owns
// its grid, and adding it to the column gives it to the window.
QGroupBox* AddSection(QVBoxLayout* column, const QString& name, QGridLayout*& grid)
{
    auto* box = new QGroupBox;
    box->setObjectName(name);
    grid = new QGridLayout(box);
    column->addWidget(box);
    return box;
}

}  // namespace

// Qt::Window makes this a separate window although it has a parent; the owner still deletes it
// along with itself.
CPortMonitorWindow::CPortMonitorWindow(QWidget* owner, Save save)
    : QWidget(owner, Qt::Window)
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("portMonitor"));
    setWindowTitle(QString::fromUtf8(text::kTitle));
    auto* column = new QVBoxLayout(this);
    QGridLayout* grid = nullptr;

    AddSection(column, QStringLiteral("ports"), grid)->setTitle(QString::fromUtf8(text::kPorts));
    for (std::size_t index = 0; index < m_ways.size(); ++index) {
        const int lpt = static_cast<int>(index);
        AddLabel(grid, lpt, 0, QString::fromStdString(texts::LptName(lpt)) + QLatin1Char(':'));
        // Object names count the ports from 1, like the lamps' neither in start nor in meaning:
        // lamps count from 0, as their bits do.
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
    // Row 0 holds the captions, so each axis sits one row below its index.
    for (int axis = 0; axis < lpt::kAxes; ++axis) {
        const QString name = QString::fromUtf8(kAxisNames[axis]);
        AddLabel(grid, axis + 1, 0, name);
        m_positions[axis] = AddLabel(grid, axis + 1, 1, {}, QStringLiteral("position") + name);
        m_positions[axis]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_steps[axis] = AddLabel(grid, axis + 1, 2, {}, QStringLiteral("steps") + name);
    }
    grid->setColumnStretch(2, 1);

    m_pTrainBox = AddSection(column, QStringLiteral("train"), grid);
    // Captures grid by reference and so adds to the train section, the last one assigned. Only the
    // value label is returned, since the caption never changes.
    const auto addFigure = [&](int row, const char* caption, const char* name) {
        AddLabel(grid, row, 0, QString::fromUtf8(caption));
        return AddLabel(grid, row, 1, {}, QString::fromUtf8(name));
    };
    m_pWrites = addFigure(0, text::kWrites, "writes");
    m_pDuration = addFigure(1, text::kDuration, "duration");
    m_pHigh = addFigure(2, text::kHigh, "high");
    m_pLow = addFigure(3, text::kLow, "low");
    m_pStepRate = addFigure(4, text::kStepRate, "stepRate");
    grid->setColumnStretch(1, 1);

    auto* saveButton = new QPushButton(QString::fromUtf8(text::kSave));
    saveButton->setObjectName(QStringLiteral("save"));
    saveButton->setAutoDefault(false);
    // With this as the context object, the connection ends when the window is destroyed.
    connect(saveButton, &QPushButton::clicked, this, [this] { SaveRecording(); });
    column->addWidget(saveButton, 0, Qt::AlignRight);

    // Has to come last, since Show writes through every stored pointer. It also sets the titles of
    // the boxes that name a port.
    Show(MonitorView{});
}

void CPortMonitorWindow::Show(const MonitorView& view)
{
    for (std::size_t index = 0; index < m_ways.size(); ++index) {
        m_ways[index]->setText(QString::fromStdString(text::Way(view.ports[index])));
    }
    m_pLinesBox->setTitle(text::OfPort(text::kLines, view.shownPort));
    for (int line = 0; line < lpt::kDataLines; ++line) {
        // Bit n belongs to lamp n: a value of 5, binary 101, lights lamps 0 and 2 and darkens the
        // others.
        const bool lit = view.lines & (1u << line);
        // Keeps the state readable from outside without taking the colours of the style sheet
        // apart.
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
}

// The dialog runs its own event loop, and the callback is called only after it closes. Cancelling
// leaves without calling it.
void CPortMonitorWindow::SaveRecording()
{
    QFileDialog dialog(this, QString::fromUtf8(text::kSaveTitle), QString::fromUtf8(text::kDefaultFile),
                       QString::fromUtf8(text::kVcdFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromUtf8(text::kVcdSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::filesystem::path file = dialog.selectedFiles().constFirst().toStdString();
    // The English text goes to stderr, the German one to the user.
    if (const FileError error = m_save(file)) {
        std::fprintf(stderr, "Achsprobe: %s\n", error.english.c_str());
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(text::kTitle), QString::fromStdString(error.german),
                        QMessageBox::Ok, this);
        // Otherwise Qt could take characters such as < in the message for markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

// Places the window to the right of its owner, or to the left if the screen has no room there, and
// then pushes it into the work area, even if it covers the owner. Without an owner it stays where
// it is.
void CPortMonitorWindow::PlaceBesideOwner()
{
    QWidget* owner = parentWidget();
    if (!owner) return;
    // Fits the window to its contents first, because the size measured below decides the side.
    adjustSize();
    const QRect workArea = owner->screen()->availableGeometry();
    const QRect ownerFrame = owner->frameGeometry();
    constexpr int kGap = 8;
    // Works on frames rather than contents, as move also places the frame's corner.
    QRect frame(QPoint(0, 0), frameGeometry().size());
    frame.moveTop(ownerFrame.top());
    frame.moveLeft(ownerFrame.right() + kGap);
    // QRect's right() is the last pixel inside. With a work area of 0 to 1919, an owner from 1000
    // to 1799 and a width of 400, the window would span 1807 to 2206; it goes left instead, to 593
    // to 992.
    if (frame.right() > workArea.right()) frame.moveRight(ownerFrame.left() - kGap);
    if (frame.left() < workArea.left()) frame.moveLeft(workArea.left());
    if (frame.bottom() > workArea.bottom()) frame.moveBottom(workArea.bottom());
    // The top is corrected after the bottom, so a window taller than the work area keeps its upper
    // edge visible.
    if (frame.top() < workArea.top()) frame.moveTop(workArea.top());
    move(frame.topLeft());
}

}  // namespace port
