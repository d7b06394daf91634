// The port monitor and the trace in a running event loop: the window opens
// by itself for a simulated port, follows each train once the loop runs
// again, and a trace or a saved recording that cannot be written is told.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <gtest/gtest.h>

#include "app/AppContext.h"
#include "jog/AxisJogger.h"
#include "jog/PortOutput.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/Trace.h"
#include "platform/scope/RecordingFile.h"
#include "platform/monitor/PortMonitor.h"
#include "platform/monitor/RecordingSave.h"
#include "platform/monitor/TrainPicture.h"
#include "platform/realtime/TrainRun.h"
#include "tests/support/FakeKernel.h"
#include "tests/support/FakeProcTree.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/TempFolder.h"

// Labels in a failure message as text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr std::uint16_t kLpt1 = 0x378;
constexpr int kWaitMs = testsupport::kPatienceMs;

class PortMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartOver("sim");
        m_owner = std::make_unique<QWidget>();
        (new QVBoxLayout(m_owner.get()))->addWidget(new QLineEdit);
        ASSERT_TRUE(testsupport::Activate(m_owner.get()));
        m_jogger.SelectPort(0);
        m_jogger.SetLoopCount(1000);
    }

    void StartOver(const char* mode, const fake::KernelScript& script = {})
    {
        m_context.reset();
        m_monitor.reset();
        m_router.emplace(port::ParsePortSettings(mode, nullptr, nullptr), fake::Calls(), m_proc.Root(), m_reports.Sink());
        fake::ResetKernel(script);
    }

    // The program's context with its monitor, as main builds them.
    void StartMonitor(std::unique_ptr<scope::CTrace> trace = nullptr)
    {
        m_context = std::make_unique<app::CAppContext>(port::Router());
        m_context->SetTrace(std::move(trace));
        m_monitor = std::make_unique<monitor::CPortMonitor>(
            port::Router(), [this] { return m_owner.get(); }, [this] { return m_run; }, m_context->Trace());
        m_context->AddObserver(*m_monitor);
    }

    // A train as the dialog runs it.
    void Jog(JogAxis axis, JogDirection direction)
    {
        TrainObserver& observer = *m_context;
        observer.BeforeTrain({kLpt1, 800, 0});
        m_jogger.Jog(axis, direction);
        observer.AfterTrain({kLpt1, 800, TrainEnd::Complete});
    }

    bool WindowOpens()
    {
        return QTest::qWaitFor([this] { return m_monitor->Window() && m_monitor->Window()->isVisible(); }, kWaitMs);
    }

    QLabel* Label(const QString& name) const { return m_monitor->Window()->findChild<QLabel*>(name); }
    QString Text(const QString& name) const
    {
        const QLabel* label = Label(name);
        return label ? label->text() : QStringLiteral("<no label %1>").arg(name);
    }
    // Activations the opening brings are handed back: once every queued
    // event has run, the owner is active, and it stays so over the polls
    // that follow (one shows a write).
    bool KeyboardStaysWithTheOwner()
    {
        testsupport::Settle();
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == m_owner.get(); }, kWaitMs)) return false;
        return MonitorShowsAWrite() && QApplication::activeWindow() == m_owner.get();
    }
    // A write outside a train, shown by the next poll: D6, which no jog
    // uses, turns over.
    bool MonitorShowsAWrite()
    {
        const bool lit = LitLamps() == std::vector<int>{6};
        m_context->BeforeTrain({kLpt1, 1, 0});
        WritePortByte(kLpt1, lit ? 0x00 : 0x40);
        m_context->AfterTrain({kLpt1, 1, TrainEnd::Complete});
        return QTest::qWaitFor([this, lit] { return (LitLamps() == std::vector<int>{6}) != lit; }, kWaitMs);
    }
    std::vector<int> LitLamps() const
    {
        std::vector<int> lit;
        for (int line = 0; line < 8; ++line) {
            if (Label(QStringLiteral("lamp%1").arg(line))->property("lit").toBool()) lit.push_back(line);
        }
        return lit;
    }

    FakeProcTree m_proc;
    ReportCapture m_reports;
    std::optional<port::CInstalledRouter> m_router;
    CAxisJogger m_jogger;
    std::unique_ptr<QWidget> m_owner;
    std::optional<realtime::TrainRun> m_run;
    std::unique_ptr<app::CAppContext> m_context;
    std::unique_ptr<monitor::CPortMonitor> m_monitor;
};

TEST_F(PortMonitorTest, OpensByItselfForASimulatedPortAndShowsEachTrainOnceTheLoopRunsAgain)
{
    port::Router().Resolve(kLpt1);  // as the program does at start
    StartMonitor();
    ASSERT_TRUE(WindowOpens());
    EXPECT_EQ(Text("way1"), "simuliert: so eingestellt (ACHSPROBE_PORT=sim)");
    EXPECT_EQ(Text("way2"), "noch nicht angesprochen, der Weg wird beim ersten Schreiben gewählt");
    EXPECT_EQ(Text("writes"), "–");
    EXPECT_TRUE(KeyboardStaysWithTheOwner()) << "the keyboard stays where the user has it";

    realtime::TrainRun run;
    run.priority = realtime::Priority::Realtime;
    run.policy = SCHED_FIFO;
    run.level = 20;
    m_run = run;
    const QString shown = Text("writes");
    const QString shownRun = Text("realtime");
    Jog(JogAxis::Y, JogDirection::Minus);
    EXPECT_EQ(Text("writes"), shown) << "nothing of the monitor runs before the loop does";
    EXPECT_EQ(Text("realtime"), shownRun);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Text("writes") == "800"; }, kWaitMs)) << Text("writes").toStdString();
    EXPECT_EQ(Text("positionX"), "0");
    EXPECT_EQ(Text("positionY"), "-400");
    EXPECT_EQ(Text("stepsY"), "400 Schritte, Richtung −");
    EXPECT_EQ(Text("stepsX"), "–");
    EXPECT_EQ(LitLamps(), std::vector<int>{});
    // A busy machine stretches single edges to milliseconds.
    const QRegularExpression spread(QStringLiteral("^Median [\\d.,]+ .?s · min\\. [\\d.,]+ .?s · max\\. [\\d.,]+ .?s$"));
    EXPECT_TRUE(spread.match(Text("high")).hasMatch()) << Text("high").toStdString();
    EXPECT_TRUE(spread.match(Text("low")).hasMatch()) << Text("low").toStdString();
    EXPECT_TRUE(Text("stepRate").endsWith(" Schritte/s")) << Text("stepRate").toStdString();
    EXPECT_EQ(Text("realtime"), "ja: SCHED_FIFO, Priorität 20");
    const QRegularExpression spacing(QStringLiteral("^Median [\\d.,]+ µs · p99 [\\d.,]+ .s · max\\. [\\d.,]+ .?s$"));
    EXPECT_TRUE(spacing.match(Text("spacing")).hasMatch()) << Text("spacing").toStdString();

    // The lamps follow the lines, each under its connector pin.
    m_context->BeforeTrain({kLpt1, 1, 0});
    WritePortByte(kLpt1, 0x0C);
    m_context->AfterTrain({kLpt1, 1, TrainEnd::Complete});
    ASSERT_TRUE(QTest::qWaitFor([this] { return LitLamps() == std::vector<int>{2, 3}; }, kWaitMs));
    EXPECT_EQ(Text("writes"), "1");
}

// A screen reader names each lamp by its line, pin and state; and a dark lamp
// stands out from the window in a light scheme and in a dark one.
TEST_F(PortMonitorTest, TheLampsAreNamedAndEveryDarkOneStaysVisibleInEitherScheme)
{
    port::Router().Resolve(kLpt1);
    StartMonitor();
    ASSERT_TRUE(WindowOpens());
    const auto name = [this](int line) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Label(QStringLiteral("lamp%1").arg(line)));
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<not accessible>");
    };
    m_context->BeforeTrain({kLpt1, 1, 0});
    WritePortByte(kLpt1, 0x0C);
    m_context->AfterTrain({kLpt1, 1, TrainEnd::Complete});
    ASSERT_TRUE(QTest::qWaitFor([this] { return LitLamps() == std::vector<int>{2, 3}; }, kWaitMs));
    EXPECT_EQ(name(0), "D0, Pin 2: aus");
    EXPECT_EQ(name(2), "D2, Pin 4: an");
    EXPECT_EQ(name(7), "D7, Pin 9: aus");

    // How far the lamp's most distinct pixel is from the window just beside it.
    QWidget* window = m_monitor->Window();
    const auto contrast = [window](const QLabel* lamp) {
        const QImage shot = window->grab().toImage();
        const QPoint corner = lamp->mapTo(window, QPoint(0, 0)) * shot.devicePixelRatio();
        const int beside = qGray(shot.pixel(corner - QPoint(3, 0)));
        int most = 0;
        for (int y = 0; y < lamp->height(); ++y) {
            for (int x = 0; x < lamp->width(); ++x) most = std::max(most, std::abs(qGray(shot.pixel(corner + QPoint(x, y))) - beside));
        }
        return most;
    };
    QPalette dark = window->palette();
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    const struct {
        const char* scheme;
        QPalette palette;
    } kSchemes[] = {{"light", window->palette()}, {"dark", dark}};
    for (const auto& scheme : kSchemes) {
        SCOPED_TRACE(scheme.scheme);
        window->setPalette(scheme.palette);
        testsupport::Settle();
        EXPECT_GE(contrast(Label(QStringLiteral("lamp0"))), 64) << "an unlit lamp";
        EXPECT_GE(contrast(Label(QStringLiteral("lamp2"))), 64) << "a lit lamp";
    }
}

TEST_F(PortMonitorTest, AWindowSystemThatActivatesTheMonitorLateStillLeavesTheKeyboardWithTheUser)
{
    // A busy machine: the thread stalls right after the monitor shows, so
    // the next polls are due before the activation that came with it.
    struct Stall : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("portMonitor")) {
                QThread::msleep(150);
            }
            return false;
        }
    } stall;
    qApp->installEventFilter(&stall);
    port::Router().Resolve(kLpt1);
    StartMonitor();
    ASSERT_TRUE(WindowOpens());
    qApp->removeEventFilter(&stall);
    EXPECT_TRUE(KeyboardStaysWithTheOwner());

    // Once the user turns to the monitor it keeps the keyboard.
    m_monitor->Window()->close();
    m_monitor->Show();
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_monitor->Window()->isActiveWindow(); }, kWaitMs));
    ASSERT_TRUE(MonitorShowsAWrite());
    EXPECT_TRUE(m_monitor->Window()->isActiveWindow());
}

TEST_F(PortMonitorTest, SettingsAreShownAsTheyStandNeverAsMarkup)
{
    const char* device = "/dev/<font size=6 color=red>X";
    m_monitor.reset();
    m_router.emplace(port::ParsePortSettings(nullptr, device, nullptr), fake::Calls(), m_proc.Root(), m_reports.Sink());
    fake::ResetKernel({.openError = ENOENT});
    port::Router().Resolve(kLpt1);
    StartMonitor();
    ASSERT_TRUE(WindowOpens());
    const QLabel* way = Label("way1");
    ASSERT_NE(way, nullptr);
    EXPECT_TRUE(way->text().contains(QString::fromUtf8(device))) << way->text().toStdString();
    EXPECT_EQ(way->textFormat(), Qt::PlainText);
}

TEST_F(PortMonitorTest, TheLastTrainIsWhatOneHandlerWroteEvenWhenTwoRunBackToBack)
{
    port::Router().Resolve(kLpt1);
    StartMonitor();
    ASSERT_TRUE(WindowOpens());
    // Two clicks that waited in the queue while a train ran.
    QTimer::singleShot(0, [this] { Jog(JogAxis::X, JogDirection::Plus); });
    QTimer::singleShot(0, [this] { Jog(JogAxis::Z, JogDirection::Minus); });
    ASSERT_TRUE(QTest::qWaitFor([this] { return Text("stepsZ") == "400 Schritte, Richtung −"; }, kWaitMs));
    EXPECT_EQ(Text("stepsX"), "–");
    EXPECT_EQ(Text("writes"), "800");
    EXPECT_EQ(Text("positionX"), "400");
    EXPECT_EQ(Text("positionZ"), "-400");
}

TEST_F(PortMonitorTest, HardwareStaysClosedUntilATrainFallsBackAndTheMenuOpensItAgain)
{
    m_proc.AddParport(0, "888\t1912\n");
    StartOver(nullptr, {.writeError = EIO, .goodWrites = 5});
    port::Router().Resolve(kLpt1);
    StartMonitor();
    testsupport::Settle();
    EXPECT_EQ(m_monitor->Window(), nullptr) << "the port is reached through ppdev";

    Jog(JogAxis::X, JogDirection::Minus);
    ASSERT_TRUE(WindowOpens());
    EXPECT_EQ(Text("way1"),
              "simuliert: Ein-/Ausgabefehler: ioctl PPWDATA /dev/parport0, EIO – nach 3 Schritten der Fahrt aufgegeben");
    EXPECT_EQ(Text("positionX"), "-3") << "what reached the port, and no more";
    EXPECT_EQ(m_reports.Texts().size(), 1u);

    m_monitor->Window()->close();
    m_monitor->Show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_monitor->Window()->isActiveWindow(); }, kWaitMs));
    EXPECT_EQ(Text("writes"), "5") << Text("writes").toStdString();
    EXPECT_EQ(Text("stepsX"), "3 Schritte, Richtung −");

    // A click after the loop ran again: a new train, simulated in full.
    QTimer::singleShot(0, [this] { Jog(JogAxis::X, JogDirection::Minus); });
    ASSERT_TRUE(QTest::qWaitFor([this] { return Text("writes") == "800"; }, kWaitMs));
    // The lost train left the step line high: the new train's first pulse is no edge.
    EXPECT_EQ(Text("positionX"), "-402");
}

TEST_F(PortMonitorTest, TraceIsAppendedAfterEachTrainNeverDuringIt)
{
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "trace.vcd";
    StartMonitor(std::make_unique<scope::CTrace>(file, port::Router()));
    const auto header = std::filesystem::file_size(file);

    m_context->BeforeTrain({kLpt1, 800, 0});
    m_jogger.Jog(JogAxis::Y, JogDirection::Plus);
    EXPECT_EQ(std::filesystem::file_size(file), header);
    m_context->AfterTrain({kLpt1, 800, TrainEnd::Complete});
    const auto oneTrain = std::filesystem::file_size(file);
    EXPECT_GT(oneTrain, header);
    Jog(JogAxis::Y, JogDirection::Plus);
    EXPECT_GT(std::filesystem::file_size(file), oneTrain);
    EXPECT_EQ(m_reports.Texts(), std::vector<std::string>{});
}

// Clicks that came in while a long train ran each run their train once the
// loop takes them, back to back, far more than the record's ring holds: the
// trace still has every write of every one, and says none is missing.
TEST_F(PortMonitorTest, ThreeHundredTrainsQueuedBehindALongOneAreAllInTheTrace)
{
    constexpr int kQueued = 300;
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "trace.vcd";
    port::Router().Resolve(kLpt1);
    StartMonitor(std::make_unique<scope::CTrace>(file, port::Router()));
    ASSERT_TRUE(WindowOpens());
    int ran = 0;
    QTimer::singleShot(0, [&] {
        m_jogger.SetLoopCount(20000);
        Jog(JogAxis::X, JogDirection::Plus);
        ++ran;
        m_jogger.SetLoopCount(0);
        for (int click = 0; click < kQueued; ++click) {
            QTimer::singleShot(0, [&] {
                Jog(JogAxis::X, JogDirection::Plus);
                ++ran;
            });
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran == kQueued + 1; }, kWaitMs));
    testsupport::Settle();
    // The trace takes the last writes and is closed.
    m_context->RemoveObserver(*m_monitor);
    m_monitor.reset();
    m_context.reset();

    std::ifstream in(file);
    std::string line;
    std::string stepId;
    bool body = false;
    bool initial = false;
    bool noneMissing = false;
    long long steps = 0;  // changes of lpt1's X step line after time 0
    while (std::getline(in, line)) {
        if (line.find("lpt1: no write missing") != std::string::npos) noneMissing = true;
        if (!body && line.rfind("$var wire 1 ", 0) == 0 && line.find(" lpt1_x_step ") != std::string::npos) {
            stepId = line.substr(12, line.find(' ', 12) - 12);
        }
        if (line == "$enddefinitions $end") body = true;
        if (line == "$dumpvars") initial = true;
        if (initial && line == "$end") {
            initial = false;
            continue;
        }
        if (body && !initial && !stepId.empty() && (line == "0" + stepId || line == "1" + stepId)) ++steps;
    }
    ASSERT_FALSE(stepId.empty());
    EXPECT_EQ(steps, (kQueued + 1) * 800LL);
    EXPECT_TRUE(noneMissing);
}

TEST_F(PortMonitorTest, TraceToAMissingFolderIsToldAndTheJogStillRuns)
{
    TempFolder folder;
    const std::string missing = (folder.Path() / "no-such-folder" / "trace.vcd").string();
    StartMonitor(std::make_unique<scope::CTrace>(missing, port::Router()));

    Jog(JogAxis::Z, JogDirection::Plus);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_reports.Texts().empty(); }, kWaitMs));
    EXPECT_EQ(m_reports.Texts(), std::vector<std::string>{
        "Aufzeichnung (ACHSPROBE_TRACE): Die Datei „" + missing + "“ lässt sich nicht anlegen (No such file or "
        "directory). Die Schreibzugriffe werden weiter ausgegeben, aber nicht mehr in die Datei aufgezeichnet."});
    ASSERT_NE(port::Router().Record(kLpt1), nullptr);
    EXPECT_EQ(port::Router().Record(kLpt1)->Log().Total(), 800u);
    EXPECT_EQ(port::Router().Record(kLpt1)->Decoder().Position(JogAxis::Z), 400);
}

TEST_F(PortMonitorTest, SavingOntoTheLiveTraceIsRefusedInABoxAndTheTraceGoesOn)
{
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "trace.vcd";
    port::Router().Resolve(kLpt1);
    StartMonitor(std::make_unique<scope::CTrace>(file, port::Router()));
    ASSERT_TRUE(WindowOpens());
    Jog(JogAxis::X, JogDirection::Plus);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Text("writes") == "800"; }, kWaitMs));
    const auto traced = std::filesystem::file_size(file);

    testsupport::ModalWatcher watcher(nullptr, [&](QWidget* modal) {
        // The name as typed, taken as it stands: no ".vcd" added, no question about replacing it.
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->setDefaultSuffix({});
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            dialog->selectFile(QString::fromStdString(file.string()));
        }
    });
    m_monitor->Window()->findChild<QPushButton*>(QStringLiteral("save"))->click();
    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[0].title, "Aufzeichnung speichern");
    EXPECT_EQ(watcher.Seen()[1].className, "QMessageBox");
    EXPECT_EQ(watcher.Seen()[1].title, "Portmonitor");
    EXPECT_EQ(watcher.Seen()[1].text.toStdString(), "„" + file.string() + "“ ist die Datei, in die dieser Lauf aufzeichnet "
                                      "(ACHSPROBE_TRACE), und wird nicht überschrieben. Bitte einen anderen Namen "
                                      "wählen.");
    EXPECT_TRUE(m_monitor->Window()->isVisible());

    QTimer::singleShot(0, [this] { Jog(JogAxis::X, JogDirection::Plus); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::file_size(file) > traced; }, kWaitMs));
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(text.rfind("$version Achsprobe $end\n", 0), 0u);
    EXPECT_EQ(text.find('\0'), std::string::npos);
}

// The widths the monitor gets beside the dialog at 1024 x 768, on a narrow side, and at scale 2. After a jog at count 0, with its long
// figures and the warning, nothing is cut: the rows wrap and scroll only up
// and down, the buttons stay in view, and the plot fits the width.
TEST_F(PortMonitorTest, RowsWrapToTheWidthTheWindowGetsAndTheButtonsStayInView)
{
    port::Router().Resolve(kLpt1);
    StartMonitor();
    ASSERT_TRUE(WindowOpens());
    m_jogger.SetLoopCount(0);
    QTimer::singleShot(0, [this] { Jog(JogAxis::X, JogDirection::Plus); });
    ASSERT_TRUE(QTest::qWaitFor([this] { return Text("writes") == "800"; }, kWaitMs));
    monitor::CPortMonitorWindow* window = m_monitor->Window();
    // No Q_OBJECT, so found by name.
    const auto* picture = static_cast<monitor::CTrainPicture*>(window->findChild<QWidget*>(QStringLiteral("picture")));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Train().log, &port::Router().Record(kLpt1)->Log()) << "drawn from the record itself";
    EXPECT_EQ(picture->Train().Writes(), 800u);

    struct Case {
        const char* name;
        QSize size;
        bool strip;
        bool plot;
        bool axisStacked;  // an axis's last move under its position
    };
    const Case cases[] = {
        {"1024 x 768", {415, 700}, true, true, false},
        {"a narrow side: no strip", {290, 500}, false, true, false},
        // The sides beside the dialog at scale 2: half of 1024 x 768 and of 800 x 600.
        {"scale 2 on 1024 x 768: a note for the plot", {160, 350}, false, false, false},
        {"scale 2 on 800 x 600", {106, 270}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->resize(c.size);
        testsupport::Settle();
        // How narrow the window may get is the style's to say (newer Qt
        // styles need a few pixels more): the size asked for, or its least.
        ASSERT_EQ(window->size(), c.size.expandedTo(window->minimumSize()))
            << window->minimumSize().width() << " x " << window->minimumSize().height() << " at least";
        const auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("scroll"));
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "never sideways";
        const QWidget* viewport = scroll->viewport();
        const auto inView = [&](const QWidget* widget, const QWidget* in) {
            const QRect area(widget->mapTo(in, QPoint(0, 0)), widget->size());
            return in->rect().contains(area);
        };
        const auto inColumn = [&](const QWidget* widget) {
            const int left = widget->mapTo(viewport, QPoint(0, 0)).x();
            return left >= 0 && left + widget->width() <= viewport->width();
        };
        for (const char* name : {"lamp7", "interruption", "spacing", "high", "way1", "way2", "stepsX", "positionX"}) {
            const QLabel* label = Label(QString::fromUtf8(name));
            EXPECT_TRUE(inColumn(label)) << name;
            // A wrapped text has the lines it needs.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
        }
        const QWidget* plot = picture->findChild<QWidget*>(QString::fromUtf8(c.plot ? "spacingPlot" : "tooNarrow"));
        EXPECT_TRUE(plot->isVisible());
        EXPECT_TRUE(inColumn(plot));
        const int positionTop = Label(QStringLiteral("positionX"))->mapTo(window, QPoint(0, 0)).y();
        EXPECT_EQ(Label(QStringLiteral("stepsX"))->mapTo(window, QPoint(0, 0)).y() > positionTop, c.axisStacked);
        EXPECT_EQ(picture->PlotShown(), c.plot);
        EXPECT_EQ(picture->StripShown(), c.strip);
        for (const char* name : {"save", "savePicture"}) {
            const auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
            EXPECT_TRUE(inView(button, window)) << name;
            EXPECT_GE(button->width(), button->sizeHint().width()) << name << ": its text whole";
        }
    }
}

// A label keeps no text document while nobody selects in it (that made
// each train's figures cost twice as much), yet the mouse still selects its
// text, and the selection stays when the mouse leaves.
TEST(PortMonitorWindowUpdate, ALabelBecomesSelectableUnderTheMouseAndKeepsItsSelection)
{
    monitor::CPortMonitorWindow window(nullptr, [](const std::filesystem::path&) { return scope::FileError{}; });
    window.resize(416, 732);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* label = window.findChild<QLabel*>(QStringLiteral("way1"));
    ASSERT_NE(label, nullptr);
    QWindow* handle = window.windowHandle();
    const auto at = [&](QPoint point) { return label->mapTo(&window, point); };
    const QPoint inside = at(QPoint(2, label->height() / 2));
    const QPoint outside = at(QPoint(2, label->height() + 40));
    const auto selectable = [&] { return bool(label->textInteractionFlags() & Qt::TextSelectableByMouse); };
    QTest::mouseMove(handle, outside);
    EXPECT_FALSE(selectable());
    QTest::mouseMove(handle, inside);
    ASSERT_TRUE(QTest::qWaitFor(selectable));
    QTest::mouseMove(handle, outside);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !selectable(); }))
        << "nothing selected: no text document kept";

    // A drag over a few words selects them; leaving keeps the selection.
    QTest::mouseMove(handle, inside);
    ASSERT_TRUE(QTest::qWaitFor(selectable));
    QTest::mousePress(handle, Qt::LeftButton, {}, inside);
    QTest::mouseMove(handle, at(QPoint(label->width() / 2, label->height() / 2)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, at(QPoint(label->width() / 2, label->height() / 2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->hasSelectedText(); }));
    const QString selected = label->selectedText();
    EXPECT_TRUE(label->text().contains(selected)) << selected.toStdString();
    QTest::mouseMove(handle, outside);
    testsupport::Settle();
    EXPECT_TRUE(selectable());
    EXPECT_EQ(label->selectedText(), selected);
}

// Each train's figures go into the window without laying it out anew where
// they take the room the last ones took: the window must then look exactly
// as a full layout would make it, and where they need other room, get it.
TEST(PortMonitorWindowUpdate, FiguresSetInPlaceLeaveTheWindowAsAFullLayoutWould)
{
    monitor::CPortMonitorWindow window(nullptr, [](const std::filesystem::path&) { return scope::FileError{}; });
    const auto view = [](double spanNs, std::int64_t position, std::int64_t steps) {
        monitor::MonitorView shown;
        scope::TrainFigures& train = shown.lastTrain;
        train.writes = 800;
        train.durationNs = 800 * spanNs;
        train.high = {400, spanNs, spanNs * 0.97, spanNs * 13.1, spanNs * 2};
        train.low = train.high;
        train.spacing = {799, spanNs, spanNs * 0.97, spanNs * 13.1, spanNs * 2};
        train.stepsPerSecond = 1e9 / (2 * spanNs);
        train.axes[0] = {steps, 0};
        shown.positions[0] = position;
        return shown;
    };
    // Other digits in the same places; then figures longer, shorter, wrapping anew.
    const monitor::MonitorView views[] = {view(30, 400, 400), view(40, 800, 400), view(1234.5, 1200, 400),
                                          view(12, -999999, 0), view(7.5e6, 1600, 400), view(31, 2000, 400)};
    for (const QSize size : {QSize(416, 732), QSize(160, 350), QSize(106, 270)}) {
        window.resize(size);
        window.show();
        for (const monitor::MonitorView& shown : views) {
            SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << ", span "
                                            << shown.lastTrain.high.median);
            window.Show(shown);
            testsupport::Settle();
            const QImage inPlace = window.grab().toImage();
            // Every layout of the window made anew, as a full layout does.
            for (QLayout* layout : window.findChildren<QLayout*>()) layout->invalidate();
            window.layout()->activate();
            testsupport::Settle();
            EXPECT_TRUE(window.grab().toImage() == inPlace);
        }
    }
}

// The sections draw the style's group box frame themselves where the style's
// own drawing would load image plugins: each must still look as a group box
// of its size does, within a shade.
TEST(PortMonitorWindowUpdate, EachSectionLooksAsTheStylesGroupBoxWithinAShade)
{
    monitor::CPortMonitorWindow window(nullptr, [](const std::filesystem::path&) { return scope::FileError{}; });
    window.resize(416, 732);
    window.show();
    testsupport::Settle();
    const auto frameOf = [](QWidget& box) {
        QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        box.render(&image, {}, {}, QWidget::RenderFlags());  // the box alone: no background, no children
        return image;
    };
    for (const char* name : {"ports", "lines", "axes", "train", "pictureBox"}) {
        SCOPED_TRACE(name);
        auto* section = window.findChild<QGroupBox*>(QString::fromUtf8(name));
        ASSERT_NE(section, nullptr);
        QGroupBox plain;
        plain.resize(section->size());
        const QImage mine = frameOf(*section);
        const QImage theirs = frameOf(plain);
        ASSERT_EQ(mine.size(), theirs.size());
        int worst = 0;
        for (int y = 0; y < mine.height(); ++y) {
            for (int x = 0; x < mine.width(); ++x) {
                const QRgb a = mine.pixel(x, y);
                const QRgb b = theirs.pixel(x, y);
                for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b), qAlpha(a) - qAlpha(b)}) {
                    worst = std::max(worst, std::abs(d));
                }
            }
        }
        EXPECT_LE(worst, 1);
    }
}

// A saved recording replaces its file only once it is complete.
TEST_F(PortMonitorTest, SavedRecordingReplacesTheFileWholeOrNotAtAll)
{
    TempFolder folder;
    const std::filesystem::path old = folder.Path() / "old.vcd";
    const auto contents = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const std::string before = "a recording the user keeps\n";
    std::ofstream(old) << before;
    m_jogger.Jog(JogAxis::Y, JogDirection::Minus);
    const std::string recording = scope::RecordingText(port::Router());

    scope::FileError error;
    {
        const FileSizeLimit disk(recording.size() / 2);
        error = monitor::SaveRecording(old, port::Router(), nullptr);
    }
    EXPECT_EQ(error.english, "write " + old.string() + ": File too large");
    EXPECT_EQ(error.german, "In die Datei „" + old.string() + "“ lässt sich nicht schreiben (File too large).");
    EXPECT_EQ(contents(old), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no file left behind";

    std::filesystem::permissions(old, std::filesystem::perms::owner_read | std::filesystem::perms::group_read
                                          | std::filesystem::perms::others_read);
    ASSERT_FALSE(monitor::SaveRecording(old, port::Router(), nullptr));
    EXPECT_EQ(contents(old), recording);
    EXPECT_EQ(std::filesystem::status(old).permissions(), std::filesystem::perms(0444)) << "its rights kept, for root too";

    const std::string missing = (folder.Path() / "no-such-folder" / "x.vcd").string();
    error = monitor::SaveRecording(missing, port::Router(), nullptr);
    // The reason in Qt's own words, which are German since the program loads Qt's German texts;
    // the terminal's line in the system's English ones.
    EXPECT_EQ(error.english, "open " + missing + ": No such file or directory");
    EXPECT_EQ(error.german, "Die Datei „" + missing + "“ lässt sich nicht anlegen "
                            "(Die Datei oder das Verzeichnis konnte nicht gefunden werden).");
    // Renamed over a device, a new file would take the device's place.
    if (std::filesystem::is_character_file("/dev/full")) {
        error = monitor::SaveRecording("/dev/full", port::Router(), nullptr);
        EXPECT_EQ(error.german, "„/dev/full“ ist keine gewöhnliche Datei, dorthin wird keine Aufzeichnung "
                                "gespeichert. Bitte einen anderen Namen wählen.");
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
}

// A save onto another run's trace would rename a new file over it: that run
// would go on writing to a file without a name. It is refused, and the trace
// ends whole in its own file.
TEST_F(PortMonitorTest, SaveOntoAnotherRunsTraceIsRefusedAndTheTraceEndsWhole)
{
    TempFolder folder;
    const std::filesystem::path file = folder.Path() / "trace.vcd";
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        close(ready[0]);
        close(release[1]);
        scope::FileError error;
        std::unique_ptr<scope::CRecordingFile> trace = scope::CRecordingFile::Create(file, error);
        const char made = trace ? 'T' : 'F';
        char ignored = 0;
        if (write(ready[1], &made, 1) != 1 || read(release[0], &ignored, 1) < 0 || !trace) _exit(1);
        m_jogger.Jog(JogAxis::X, JogDirection::Plus);
        _exit(!trace->Append(port::Router()) && !trace->Close() ? 0 : 1);
    }
    close(ready[1]);
    close(release[0]);
    char made = 0;
    ASSERT_EQ(read(ready[0], &made, 1), 1);
    ASSERT_EQ(made, 'T');
    const auto inode = [&file] {
        struct stat status {};
        return stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const ino_t traced = inode();

    m_jogger.Jog(JogAxis::Y, JogDirection::Minus);
    const scope::FileError error = monitor::SaveRecording(file, port::Router(), nullptr);
    EXPECT_EQ(error.english, "flock " + file.string() + ": Resource temporarily unavailable: another program writes "
                             "this file (a second Achsprobe?); it is left as it is");
    EXPECT_EQ(error.german, "Die Datei „" + file.string() + "“ wird gerade von einem anderen Programm geschrieben "
                            "(etwa einem zweiten Achsprobe) und bleibt unverändert. Bitte einen anderen Namen wählen.");

    close(release[1]);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(ready[0]);
    EXPECT_EQ(inode(), traced) << "the name still holds the other run's trace";
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("$comment lpt1: no write missing "), std::string::npos) << text.substr(0, 600);
    EXPECT_EQ(text.find("$enddefinitions", text.find("$enddefinitions") + 1), std::string::npos) << "one header";
}

}  // namespace

namespace {

TEST(PortMonitorPlacement, LiesInsideTheWorkAreaAndNeverOverTheDialog)
{
    struct Case {
        const char* name;
        QRect workArea;
        QRect dialog;
        QSize wanted;
        QRect expected;
    };
    const QSize monitor(440, 560);
    const Case cases[] = {
        {"1024 x 768: beside it, level with its top", {0, 0, 1024, 768}, {427, 241, 169, 285}, monitor,
         {604, 208, 420, 560}},
        {"room for all of it", {0, 0, 1280, 1024}, {555, 369, 169, 285}, monitor, {732, 369, 440, 560}},
        {"at the right edge: on its left", {0, 0, 1024, 768}, {850, 100, 169, 285}, monitor, {402, 100, 440, 560}},
        {"800 x 600: the wider side, cut to it", {0, 0, 800, 600}, {315, 157, 169, 285}, monitor,
         {492, 40, 308, 560}},
        {"a panel at the top", {0, 30, 1024, 738}, {427, 241, 169, 285}, monitor, {604, 208, 420, 560}},
        {"scale 2 on 1024 x 768: the narrow side", {0, 0, 512, 384}, {171, 49, 169, 285}, monitor,
         {348, 0, 164, 384}},
        {"scale 2 on 800 x 600: the narrow side", {0, 0, 400, 300}, {115, 7, 169, 285}, monitor,
         {292, 0, 108, 300}},
        {"no side with room: the far corner", {0, 0, 640, 480}, {60, 40, 520, 400}, monitor, {200, 0, 440, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = monitor::PlaceNear(c.dialog, c.workArea, c.wanted);
        EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                      << placed.height();
        EXPECT_TRUE(c.workArea.contains(placed));
        if (!std::string_view(c.name).starts_with("no side")) {
            EXPECT_FALSE(placed.intersects(c.dialog));
        }
    }
}

}  // namespace
