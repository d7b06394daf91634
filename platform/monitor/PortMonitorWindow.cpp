#include "platform/monitor/PortMonitorWindow.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <qdrawutil.h>
#include <QVBoxLayout>
#include <QVersionNumber>
#include <QWindow>

#include "platform/port/PortTexts.h"
#include "platform/monitor/FlowLayout.h"
#include "platform/monitor/MonitorTexts.h"
#include "platform/monitor/PictureTexts.h"

namespace monitor {
namespace {

namespace text = monitor_texts;

constexpr int kLampSize = 14;
constexpr const char* kLampLit = "background-color: #2bd13b; border: 1px solid #1a7a24; border-radius: 7px;";
// The grey rim sets a dark lamp off a light window and a dark one alike.
constexpr const char* kLampDark = "background-color: #3a3a3a; border: 1px solid #8c8c8c; border-radius: 7px;";
constexpr const char* kLitProperty = "lit";
constexpr const char* kHeadingProperty = "heading";
constexpr std::array<const char*, lpt::kAxes> kAxisNames = {"X", "Y", "Z"};

CWrappingLabel* NewLabel(const QString& text, const QString& name = {})
{
    auto* label = new CWrappingLabel(text);
    // Device names and reasons come from settings and the system: never markup.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    return label;
}

// The axes: each one's name, position and last move side by side under
// their headings; where the last move's longest word does not fit beside
// the others, it goes under its position, on the width of both.
class CAxesGrid : public QGridLayout {
public:
    CAxesGrid(CWrappingLabel* positionHeading, CWrappingLabel* stepsHeading)
        : m_pPositionHeading(positionHeading)
        , m_pStepsHeading(stepsHeading)
    {
        setHorizontalSpacing(4);
    }

    void AddAxis(CWrappingLabel* name, CWrappingLabel* position, CWrappingLabel* steps)
    {
        m_axes.push_back({name, position, steps});
        Arrange(m_stacked);
    }

    void setGeometry(const QRect& rect) override
    {
        int names = 0;
        int positions = m_pPositionHeading->sizeHint().width();
        int steps = m_pStepsHeading->WordsWidth();
        for (const Axis& axis : m_axes) {
            names = std::max(names, axis.name->sizeHint().width());
            positions = std::max(positions, axis.position->sizeHint().width());
            steps = std::max(steps, axis.steps->WordsWidth());
        }
        const QMargins margins = contentsMargins();
        const int room = rect.width() - margins.left() - margins.right();
        const bool stacked = names + positions + steps + 2 * horizontalSpacing() > room;
        // Arranged anew only when it must: each change lays the box out anew.
        if (!m_arranged || stacked != m_stacked) Arrange(stacked);
        QGridLayout::setGeometry(rect);
    }

    void invalidate() override
    {
        if (CWrappingLabel::SettingTextIn(*this)) return;
        QGridLayout::invalidate();
    }

private:
    struct Axis {
        CWrappingLabel* name;
        CWrappingLabel* position;
        CWrappingLabel* steps;
    };

    void Arrange(bool stacked)
    {
        m_arranged = true;
        m_stacked = stacked;
        for (QWidget* label : {m_pPositionHeading, m_pStepsHeading}) removeWidget(label);
        for (const Axis& axis : m_axes) {
            for (QWidget* label : {axis.name, axis.position, axis.steps}) removeWidget(label);
        }
        setColumnStretch(1, 0);
        setColumnStretch(2, 0);
        addWidget(m_pPositionHeading, 0, 1, 1, stacked ? 2 : 1);
        addWidget(m_pStepsHeading, stacked ? 1 : 0, stacked ? 1 : 2, 1, stacked ? 2 : 1);
        int row = stacked ? 2 : 1;
        for (const Axis& axis : m_axes) {
            addWidget(axis.name, row, 0);
            addWidget(axis.position, row, 1);
            if (stacked) ++row;
            addWidget(axis.steps, row, stacked ? 1 : 2, 1, stacked ? 2 : 1);
            ++row;
        }
        setColumnStretch(stacked ? 1 : 2, 1);
    }

    CWrappingLabel* m_pPositionHeading;
    CWrappingLabel* m_pStepsHeading;
    std::vector<Axis> m_axes;
    bool m_arranged = false;
    bool m_stacked = false;
};

// A caption and its value; the value goes under the caption where the two do not fit side by side.
CWrappingLabel* AddRow(QFormLayout* form, const QString& caption, const QString& name)
{
    CWrappingLabel* value = NewLabel({}, name);
    value->setWordWrap(true);
    form->addRow(NewLabel(caption), value);
    return value;
}

// Qt 6.4's Fusion draws an untitled group box from a picture it loads by
// file name, and a load by name asks every image plugin whether it reads the
// file: at start that mapped all four plugins, for one small PNG. The same
// picture read as PNG alone is drawn the same way. Qt 6.8's Fusion paints the
// box another way; so any Qt from 6.5 on, and any other style, draws its own.
class CSectionBox : public QGroupBox {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        static const bool drawnFromPicture = QLibraryInfo::version() < QVersionNumber(6, 5);
        const QPixmap frame
            = drawnFromPicture && style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0
                  ? FusionFrame()
                  : QPixmap();
        if (frame.isNull()) {
            QGroupBox::paintEvent(event);
            return;
        }
        // Its edges and middle are one colour along their length: tiled, not
        // stretched, they look the same, and a stretch of a wide box would
        // start a thread of Qt's pool to scale the middle.
        QPainter painter(this);
        const QMargins border(6, 6, 6, 6);
        qDrawBorderPixmap(&painter, rect().adjusted(0, kFusionTopMargin, 0, 0), border, frame, frame.rect(), border,
                          QTileRules(Qt::RepeatTile));
    }

private:
    static constexpr int kFusionTopMargin = 3;

    static QPixmap FusionFrame()
    {
        const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
        QPixmap frame;
        if (QPixmapCache::find(path, &frame)) return frame;
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        frame = QPixmap::fromImage(reader.read());
        if (!frame.isNull()) QPixmapCache::insert(path, frame);
        return frame;
    }
};

// A section's heading is a label of its own over an untitled box: a group
// box's title neither wraps nor shrinks, and would set the window's width.
QGroupBox* AddSection(QVBoxLayout* column, const QString& name, QLayout* layout)
{
    QLabel* heading = NewLabel({}, name + QStringLiteral("Heading"));
    heading->setWordWrap(true);
    column->addWidget(heading);
    auto* box = new CSectionBox;
    box->setProperty(kHeadingProperty, QVariant::fromValue<QObject*>(heading));
    box->setObjectName(name);
    // Narrow margins: at scale 2 beside the dialog every pixel is a letter.
    layout->setContentsMargins(6, 6, 6, 6);
    box->setLayout(layout);
    column->addWidget(box);
    return box;
}

void SetHeading(QGroupBox* box, const QString& text)
{
    static_cast<QLabel*>(box->property(kHeadingProperty).value<QObject*>())->setText(text);
}

// A text that breaks at its blanks onto as many lines as it has words.
QString Stacked(const char* text)
{
    return QString::fromUtf8(text).replace(QLatin1Char(' '), QLatin1Char('\n'));
}

// A file that could not be saved: a line on the terminal, a box for the user.
void TellIfNotSaved(QWidget* owner, const scope::FileError& error)
{
    if (!error) return;
    std::fprintf(stderr, "Achsprobe: %s\n", error.english.c_str());
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(text::kTitle), QString::fromStdString(error.german),
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

CPortMonitorWindow::CPortMonitorWindow(QWidget* owner, Save save)
    : QWidget(owner, Qt::Window)
    , m_save(std::move(save))
{
    setObjectName(QStringLiteral("portMonitor"));
    setWindowTitle(QString::fromUtf8(text::kTitle));
    // On Wayland a window with a parent is its transient: the compositor keeps
    // it over the dialog and gives it the keyboard. There the monitor is a
    // window of its own; its owner still takes it along.
    if (owner && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        create();
        windowHandle()->setTransientParent(nullptr);
    }
    // On a small screen the rows wrap at the window's width and scroll up
    // and down, never sideways; the buttons stay in view under them.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pScroll = new QScrollArea;
    m_pScroll->setObjectName(QStringLiteral("scroll"));
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_pScroll, 1);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    m_pScroll->setWidget(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);

    QFormLayout* form = new CWrappingForm;
    SetHeading(AddSection(column, QStringLiteral("ports"), form), QString::fromUtf8(text::kPorts));
    for (std::size_t index = 0; index < m_ways.size(); ++index) {
        const int lpt = static_cast<int>(index);
        m_ways[index] = AddRow(form, QString::fromStdString(port::texts::LptName(lpt)) + QLatin1Char(':'),
                               QStringLiteral("way%1").arg(lpt + 1));
    }

    auto* lamps = new CFlowLayout(nullptr, 10);
    m_pLinesBox = AddSection(column, QStringLiteral("lines"), lamps);
    for (int line = 0; line < lpt::kDataLines; ++line) {
        auto* cell = new QWidget;
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        auto* lamp = NewLabel({}, QStringLiteral("lamp%1").arg(line));
        lamp->setFixedSize(kLampSize, kLampSize);
        stack->addWidget(lamp, 0, Qt::AlignHCenter);
        stack->addWidget(NewLabel(text::LineLabel(line)), 0, Qt::AlignHCenter);
        lamps->addWidget(cell);
        m_lamps[line] = lamp;
    }

    auto* grid = new CAxesGrid(NewLabel(QString::fromUtf8(text::kPosition)), NewLabel(QString::fromUtf8(text::kLastTrain)));
    m_pAxesBox = AddSection(column, QStringLiteral("axes"), grid);
    for (int axis = 0; axis < lpt::kAxes; ++axis) {
        const QString name = QString::fromUtf8(kAxisNames[axis]);
        CWrappingLabel* position = NewLabel({}, QStringLiteral("position") + name);
        position->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        CWrappingLabel* steps = NewLabel({}, QStringLiteral("steps") + name);
        grid->AddAxis(NewLabel(name), position, steps);
        m_positions[axis] = position;
        m_steps[axis] = steps;
    }

    form = new CWrappingForm;
    m_pTrainBox = AddSection(column, QStringLiteral("train"), form);
    m_pWrites = AddRow(form, QString::fromUtf8(text::kWrites), QStringLiteral("writes"));
    m_pDuration = AddRow(form, QString::fromUtf8(text::kDuration), QStringLiteral("duration"));
    m_pHigh = AddRow(form, QString::fromUtf8(text::kHigh), QStringLiteral("high"));
    m_pLow = AddRow(form, QString::fromUtf8(text::kLow), QStringLiteral("low"));
    m_pStepRate = AddRow(form, QString::fromUtf8(text::kStepRate), QStringLiteral("stepRate"));
    m_pRealtime = AddRow(form, QString::fromUtf8(text::kRealtime), QStringLiteral("realtime"));
    m_pSpacing = AddRow(form, QString::fromUtf8(text::kSpacing), QStringLiteral("spacing"));
    m_pInterruption = NewLabel({}, QStringLiteral("interruption"));
    m_pInterruption->setWordWrap(true);
    m_pInterruption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    form->addRow(m_pInterruption);

    auto* pictureColumn = new QVBoxLayout;
    m_pPictureBox = AddSection(column, QStringLiteral("pictureBox"), pictureColumn);
    m_pPicture = new CTrainPicture;
    pictureColumn->addWidget(m_pPicture);
    column->addStretch(1);

    auto* buttons = new CFlowLayout(nullptr);
    buttons->setContentsMargins(8, 4, 8, 8);
    outer->addLayout(buttons);
    const auto addButton = [&](const char* name) {
        auto* button = new QPushButton;
        button->setObjectName(QString::fromUtf8(name));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    m_pSavePicture = addButton("savePicture");
    connect(m_pSavePicture, &QPushButton::clicked, this, [this] { SavePicture(); });
    m_pSave = addButton("save");
    connect(m_pSave, &QPushButton::clicked, this, [this] { SaveRecording(); });
    FitButtons();

    Show(MonitorView{});
}

void CPortMonitorWindow::Show(const MonitorView& view)
{
    m_shown = view;
    for (std::size_t index = 0; index < m_ways.size(); ++index) {
        m_ways[index]->SetTextInPlace(QString::fromStdString(text::Way(view.ports[index])));
    }
    SetHeading(m_pLinesBox, text::OfPort(text::kLines, view.shownPort));
    for (int line = 0; line < lpt::kDataLines; ++line) {
        const bool lit = view.lines & (1u << line);
        // A style sheet set anew polishes the lamp anew, lit or not.
        const QVariant shown = m_lamps[line]->property(kLitProperty);
        if (shown.isValid() && shown.toBool() == lit) continue;
        m_lamps[line]->setProperty(kLitProperty, lit);
        m_lamps[line]->setStyleSheet(QString::fromUtf8(lit ? kLampLit : kLampDark));
        m_lamps[line]->setAccessibleName(text::LampName(line, lit));
    }
    SetHeading(m_pAxesBox, text::OfPort(text::kAxes, view.shownPort));
    for (int axis = 0; axis < lpt::kAxes; ++axis) {
        m_positions[axis]->SetTextInPlace(text::Position(view.positions[axis]));
        m_steps[axis]->SetTextInPlace(text::Steps(view.lastTrain.axes[axis]));
    }
    const scope::TrainFigures& train = view.lastTrain;
    SetHeading(m_pTrainBox, text::OfPort(text::kLastTrain, view.shownPort));
    m_pWrites->SetTextInPlace(text::Writes(train.writes));
    m_pDuration->SetTextInPlace(text::Duration(train.durationNs));
    m_pHigh->SetTextInPlace(text::Spans(train.high));
    m_pLow->SetTextInPlace(text::Spans(train.low));
    m_pStepRate->SetTextInPlace(text::StepRate(train.stepsPerSecond));
    m_pRealtime->SetTextInPlace(text::Realtime(train.writes ? view.run : std::nullopt));
    m_pSpacing->SetTextInPlace(text::Spacing(train.spacing));
    const QString interruption = text::Interruption(train.spacing);
    m_pInterruption->SetTextInPlace(interruption);
    m_pInterruption->setVisible(!interruption.isEmpty());
    SetHeading(m_pPictureBox, text::OfPort(picture_texts::kHeading, view.shownPort));
    m_pPicture->Show(view.train, {train.spacing.median, monitor_texts::InterruptionFrom(train.spacing)});
}

void CPortMonitorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitButtons();
}

void CPortMonitorWindow::FitButtons()
{
    // A button wider than the window breaks its text into lines rather than be cut.
    const int room = width() - 16;
    const std::pair<QPushButton*, const char*> buttons[] = {{m_pSavePicture, picture_texts::kSave},
                                                              {m_pSave, text::kSave}};
    for (const auto& [button, caption] : buttons) {
        // The layout may give it the stacked width; it then shows the stacked text.
        button->setText(Stacked(caption));
        button->setMinimumWidth(button->sizeHint().width());
        button->setText(QString::fromUtf8(caption));
        if (button->sizeHint().width() > room) button->setText(Stacked(caption));
    }
}

void CPortMonitorWindow::SavePicture()
{
    QFileDialog dialog(this, QString::fromUtf8(picture_texts::kSaveTitle),
                       QString::fromUtf8(picture_texts::kDefaultFile), QString::fromUtf8(picture_texts::kFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    std::filesystem::path file = dialog.selectedFiles().constFirst().toStdString();
    // The filter chosen names the format where the name does not.
    if (file.extension() != ".png" && file.extension() != ".svg") {
        file += dialog.selectedNameFilter().contains(QStringLiteral("svg")) ? ".svg" : ".png";
    }
    TellIfNotSaved(this, m_pPicture->Save(file));
}

void CPortMonitorWindow::SaveRecording()
{
    QFileDialog dialog(this, QString::fromUtf8(text::kSaveTitle), QString::fromUtf8(text::kDefaultFile),
                       QString::fromUtf8(text::kVcdFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QString::fromUtf8(text::kVcdSuffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::filesystem::path file = dialog.selectedFiles().constFirst().toStdString();
    TellIfNotSaved(this, m_save(file));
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
    // Where the screen has room, wide enough for the picture to show the train's pulses.
    constexpr int kPictureRoom = 560;
    const QSize content = m_pScroll->widget()->sizeHint().expandedTo(QSize(kPictureRoom, 0));
    Show(shown);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int buttons = m_pSave->sizeHint().height() + 12;
    return content + QSize(scrollBar, buttons);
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
        // Narrower than a lamp row's half or a few rows, a side is no place for the monitor.
        constexpr QSize kNarrowest(100, 120);
        if (side.width() < kNarrowest.width() || side.height() < kNarrowest.height()) continue;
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
    // However narrow the best side, the rows wrap to it: the dialog stays in sight.
    if (bestArea > 0) return best;
    // The dialog leaves no side the rows can wrap to: the work area's corner farthest from it covers least.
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
                                              : QMargins(4, 28, 4, 8);
    const QRect workArea = screen->availableGeometry();
    const QRect ownerFrame = owner ? owner->frameGeometry() : QRect(workArea.center(), QSize(1, 1));
    const QSize wanted = WantedSize().grownBy(frameMargins);
    const QRect frame = PlaceNear(ownerFrame, workArea, wanted);
    // Placed by its inside: a window manager keeps that where it is when it
    // frames the window, whatever frame it gives it. Placed by its frame, the
    // window moved up by a frame it did not have yet, its title off the screen.
    setGeometry(frame.marginsRemoved(frameMargins));
}

}  // namespace monitor
