/*
 * Tests the jog dialog through its real widgets: keys, clicks and wheel turns go in through Qt,
 * and the outcome is read from the recorded port writes, the jogger, the modal result and the
 * message boxes seen. The fixture gives each of its tests a new, active dialog that starts on LPT
 * 1 with the count 200000 and the focus on "Ende". The loop count and the port are taken over when
 * their control loses the focus, so the tests move the focus on before they look. One test runs
 * the application object itself instead of the fixture's dialog.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include <algorithm>
#include <csignal>

#include <QAbstractItemView>
#include <QAccessible>
#include <QMenu>
#include <QRegularExpression>
#include <QWheelEvent>
#include <QtTest>

#include "jog/TrainStop.h"
#include "platform/framework/CWinApp.h"
#include "tests/ui/DialogFixture.h"

using testsupport::PressKey;

// Global, so that the application object exists before the first test: the fixture sets its
// m_pMainWnd through AfxGetApp().
CJogApp theTestApp;

// 400 steps of two writes make the 800 writes that other tests count. The time stays 0, which does
// no harm because comparing two writes leaves it out.
std::vector<testport::Write> Train(std::uint16_t port, std::uint8_t pulse, std::uint32_t loopCount)
{
    std::vector<testport::Write> writes;
    for (int step = 0; step < 400; ++step) {
        writes.push_back({port, pulse, loopCount});
        writes.push_back({port, 0x00, loopCount});
    }
    return writes;
}

namespace {

const QString kRefusal = QStringLiteral("Geben Sie bitte eine positive ganze Zahl ein.");

QString AppName() { return QString::fromStdString(AfxGetApp()->m_strAppName); }

using JogDialogTest = DialogFixture;

TEST_F(JogDialogTest, StartsOnLpt1WithTheDefaultCountAndFocusOnEnde)
{
    // The entries begin with a blank; the typing cases of the port list test depend on that.
    EXPECT_EQ(PortList()->currentText(), " LPT 1");
    ASSERT_EQ(PortList()->count(), 2);
    EXPECT_EQ(PortList()->itemText(1), " LPT 2");
    EXPECT_EQ(Field()->text(), "200000");
    EXPECT_EQ(Focus(), Button(IDCANCEL));
    EXPECT_EQ(Button(IDCANCEL)->text(), "Ende");
    EXPECT_EQ(dialog->Jogger().PortAddress(), 0x378);
    EXPECT_EQ(dialog->Jogger().LoopCount(), 200000u);
    EXPECT_EQ(Window()->windowTitle(), "Achsprobe");
    EXPECT_FALSE(Window()->windowIcon().isNull());
}

// What a screen reader says for each control: the field by the text beside
// it, the buttons by their own.
TEST_F(JogDialogTest, ScreenReadersNameEachControlAsItsTextShowsIt)
{
    // A widget without an accessible interface yields a marker text, so the comparison fails with
    // a readable message and no null pointer is used.
    const auto name = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("<not accessible>");
    };
    EXPECT_EQ(name(Field()), "Schleife");
    EXPECT_EQ(name(Button(IDC_MINUS_Y)), "- Y");
    EXPECT_EQ(name(Button(IDCANCEL)), "Ende");
}

TEST_F(JogDialogTest, IsLaidOutInDialogUnitsOfItsFont)
{
    // Checked first, because the sizes below follow from the font's base units; with another font
    // they would all differ.
    EXPECT_EQ(QFontInfo(Window()->font()).family(), "DejaVu Sans Condensed");
    EXPECT_EQ(Window()->size(), QSize(161, 255));
    // "- X" at 15, 60 and 24 x 14 dialog units, with base units 6 x 13.
    EXPECT_EQ(Button(IDC_MINUS_X)->geometry(), QRect(23, 98, 36, 23));
    // Horizontal units are quarters of the base width, vertical ones eighths of the base height,
    // halves rounded up. For "- X" above, 15 * 6 / 4 = 22.5 gives 23, 60 * 13 / 8 = 97.5 gives 98,
    // and 14 * 13 / 8 = 22.75 gives 23.
    EXPECT_EQ(Button(IDC_PLUS_Z)->geometry(), QRect(98, 163, 36, 23));
}

// Minimised, the dialog draws its icon centred, rounded as the original
// rounds: (161 - 32 + 1) / 2 and (255 - 32 + 1) / 2. The icon is where the
// window's own painting differs from its painting at normal size.
TEST_F(JogDialogTest, MinimisedItDrawsItsIconInTheMiddle)
{
    // Renders the window without its children, so that the controls do not enter the comparison.
    // The magenta ground makes pixels that are never painted equal in both images.
    const auto paint = [this] {
        QImage image(Window()->size(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        Window()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    };
    const QImage normal = paint();
    Window()->setWindowState(Qt::WindowMinimized);
    const QImage iconic = paint();
    Window()->setWindowState(Qt::WindowNoState);
    // Both images have to be of this size, since the loops below use the same coordinates for
    // each.
    ASSERT_EQ(Window()->size(), QSize(161, 255));
    QRect drawn;
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            // Joining the single pixels leaves the smallest rectangle that holds every difference.
            if (normal.pixel(x, y) != iconic.pixel(x, y)) drawn |= QRect(x, y, 1, 1);
        }
    }
    const QImage icon = Window()->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    // The icon's transparent pixels leave the background as it was and cannot show as a
    // difference, so its opaque part is what to compare with, not the full 32 x 32.
    QRect opaque;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (qAlpha(icon.pixel(x, y)) != 0) opaque |= QRect(x, y, 1, 1);
        }
    }
    // 65 and 112 are what the two divisions give: 130 / 2 and 224 / 2.
    EXPECT_EQ(drawn, opaque.translated(65, 112));
}

TEST_F(JogDialogTest, ReadsTheLoopCountWhenTheFieldLosesTheFocus)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> read;   // nullopt: refused
    };
    // Surrounding blanks, a plus sign and leading zeros are accepted. A number too large for 32
    // bits is read as 4294967295, the largest that fits. "0" is a valid count, while "+0" is
    // refused like a negative number.
    const Case cases[] = {
        {"  42\t", 42},   {"+7", 7},          {"007", 7},           {"0", 0},
        {"99999999999", 4294967295u},         {"", std::nullopt},   {"   ", std::nullopt},
        {"+0", std::nullopt},                 {"-1", std::nullopt}, {" -5", std::nullopt},
        {"12abc", std::nullopt},              {"1 2", std::nullopt}, {"abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one dialog, so a refused text must leave the count of the case before
        // it: the empty text follows 4294967295 and must not change that.
        const std::uint32_t before = dialog->Jogger().LoopCount();
        EnterInField(QString::fromUtf8(c.text));
        // In place before the Tab key, because the field is read, and may be refused, while the
        // focus moves.
        testsupport::ModalWatcher watcher(Window());
        PressKey(Qt::Key_Tab);
        if (c.read) {
            EXPECT_TRUE(watcher.Seen().empty());
            EXPECT_EQ(dialog->Jogger().LoopCount(), *c.read);
            EXPECT_EQ(Field()->text(), QString::fromUtf8(c.text));   // left as typed
            EXPECT_EQ(Focus(), Button(IDC_PLUS_X));
            continue;
        }
        ASSERT_EQ(watcher.Seen().size(), 1u);
        EXPECT_EQ(watcher.Seen()[0].text, kRefusal);
        EXPECT_EQ(watcher.Seen()[0].title, AppName());
        EXPECT_EQ(watcher.Seen()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(dialog->Jogger().LoopCount(), before);
        // Waited for, since the focus may come back to the field only after the box has gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Focus() == Field(); }, testsupport::kPatienceMs));
        // The refused text is selected as a whole, so that the next typing replaces it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Field()->selectedText() == Field()->text(); }, testsupport::kPatienceMs));
    }
}

TEST_F(JogDialogTest, AJogUsesTheCountTypedJustBeforeTheClick)
{
    EnterInField("17");
    // The press moves the focus off the field, which reads 17 before the button starts its train;
    // the train must carry that count in every write.
    testsupport::Click(Button(IDC_PLUS_X));
    EXPECT_EQ(testport::Writes(), Train(0x378, 0x02, 17));
    EXPECT_EQ(Focus(), Button(IDC_PLUS_X));
}

TEST_F(JogDialogTest, AClickThatFollowsARefusedCountRunsNoJog)
{
    EnterInField("abc");
    testsupport::ModalWatcher watcher(Window());
    // Taking the focus from the field has the text refused in the middle of this click, so the
    // watcher has to exist by now.
    testsupport::Click(Button(IDC_PLUS_X));
    EXPECT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Focus() == Field(); }, testsupport::kPatienceMs));
    testsupport::Settle();   // the press that moved the focus, and its release
    EXPECT_TRUE(testport::Writes().empty());
    EXPECT_EQ(dialog->Jogger().LoopCount(), 200000u);
}

TEST_F(JogDialogTest, EveryJogButtonRunsItsTrainOnTheChosenPort)
{
    struct Case {
        int id;
        std::uint8_t pulse;
    };
    // On each axis the minus direction's pulse is the plus value with the next lower bit set as
    // well: 0x02 and 0x03, 0x08 and 0x0C, 0x20 and 0x30.
    const Case cases[] = {{IDC_PLUS_X, 0x02}, {IDC_MINUS_X, 0x03}, {IDC_PLUS_Y, 0x08},
                          {IDC_MINUS_Y, 0x0C}, {IDC_PLUS_Z, 0x20}, {IDC_MINUS_Z, 0x30}};
    // A count of 0 keeps the six trains short.
    EnterInField("0");
    PressKey(Qt::Key_Tab);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The write list is compared as a whole, so the previous button's train has to go first.
        testport::Writes().clear();
        testsupport::Click(Button(c.id));
        EXPECT_EQ(testport::Writes(), Train(0x378, c.pulse, 0));
    }
}

TEST_F(JogDialogTest, TheKeyboardJogsAFocusedButtonAsAClickWould)
{
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        testport::Writes().clear();
        Button(IDC_MINUS_Y)->setFocus(Qt::TabFocusReason);
        PressKey(key);
        EXPECT_EQ(testport::Writes(), Train(0x378, 0x0C, 200000));
        // Return on a jog button must click it and not end the dialog, whose result stays -1 while
        // it runs.
        EXPECT_EQ(dialog->GetModalResult(), -1);
    }
}

TEST_F(JogDialogTest, ThePortListChoosesThePortWhenItLosesTheFocusAndShowsTheOneDriven)
{
    struct Case {
        const char* name;
        std::function<void(QComboBox*)> act;
        std::int32_t port;
    };
    // Builds an action that replaces the text in the list's edit field. TypeText sends to whatever
    // has the focus, so the loop below puts it into the list first.
    const auto type = [](const char* text) {
        return [text](QComboBox* list) {
            list->lineEdit()->selectAll();
            testsupport::TypeText(text);
        };
    };
    // The cases run in order on one dialog and build on each other. "LPT 3" is typed while 0x378
    // is driven and still leads to 0x278, so a text that names no entry chooses LPT 2 and does not
    // keep the former port; "LPT 12" after " Lpt1" shows the same.
    const Case cases[] = {
        {"pick LPT 2", [](QComboBox*) { PressKey(Qt::Key_Down); }, 0x278},
        {"pick LPT 1 again", [](QComboBox*) { PressKey(Qt::Key_Up); }, 0x378},
        {"type other text", type("LPT 3"), 0x278},
        {"type an entry's exact text", type(" LPT 1"), 0x378},
        {"type an entry's name without its blank", type("LPT 1"), 0x378},
        {"type an entry's name in small letters, blanks moved", type("lpt2 "), 0x278},
        {"type LPT 1 in other blanks and case", type(" Lpt1"), 0x378},
        {"type a name that is no entry's, once blanks are set aside", type("LPT 12"), 0x278},
        {"empty the field", [](QComboBox* list) { list->lineEdit()->selectAll(); PressKey(Qt::Key_Backspace); }, 0x278},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortList()->setFocus(Qt::MouseFocusReason);
        c.act(PortList());
        PressKey(Qt::Key_Tab);
        EXPECT_EQ(dialog->Jogger().PortAddress(), c.port);
        // The list must be rewritten to the entry that is driven: after "LPT 3" it reads " LPT 2".
        EXPECT_EQ(PortList()->currentText(), c.port == 0x378 ? " LPT 1" : " LPT 2");
        testport::Writes().clear();
        testsupport::Click(Button(IDC_PLUS_Z));
        // Has to stop the test on failure, because front() may not be called on an empty list.
        ASSERT_EQ(testport::Writes().size(), 800u);
        EXPECT_EQ(testport::Writes().front().port, c.port);
    }
}

TEST_F(JogDialogTest, TheFieldsTooltipTellsWhatTheCountMeansAndWhatTheLastTrainTook)
{
    const QString atStart = ShownTip();
    // Only the wording is checked, since the figures depend on the machine's speed.
    EXPECT_TRUE(atStart.startsWith("≈ ")) << atStart.toStdString();
    EXPECT_TRUE(atStart.contains(" µs je Flanke · ≈ "));
    EXPECT_FALSE(atStart.contains("Letzte Fahrt"));

    EnterInField("0");
    PressKey(Qt::Key_Tab);
    // The tip is made anew for each request, so it must already follow the count just read, before
    // any train has run.
    EXPECT_NE(ShownTip(), atStart);

    testsupport::Click(Button(IDC_PLUS_X));
    EXPECT_TRUE(ShownTip().contains("\nLetzte Fahrt: "));
    EXPECT_EQ(Field()->text(), "0");
}

// Told of each train the dialog runs, while it lives.
struct Observer : TrainObserver {
    // Registers itself with the dialog and signs off when destroyed, so the dialog is not left
    // with a dead pointer. It holds a reference, so Recreate() must not replace the dialog while
    // an observer lives.
    explicit Observer(CJogDialog& dialog) : m_dialog(dialog) { m_dialog.SetTrainObserver(this); }
    ~Observer() override { m_dialog.SetTrainObserver(nullptr); }
    void BeforeTrain(const TrainStart& train) override
    {
        // Calling an empty std::function throws, and a test may set only one of the two hooks.
        if (before) before(train);
    }
    // The result is kept because the dialog fetches it in a separate call, MedianEdgeNs. Without a
    // hook there is no median.
    void AfterTrain(const TrainOutcome& train) override { m_edgeNs = after ? after(train) : std::nullopt; }
    std::optional<double> MedianEdgeNs(const TrainOutcome&) const override { return m_edgeNs; }

    std::function<void(const TrainStart&)> before;
    std::function<std::optional<double>(const TrainOutcome&)> after;  // and the spacing the dialog then asks for
    CJogDialog& m_dialog;
    std::optional<double> m_edgeNs;
};

TEST_F(JogDialogTest, TheTooltipTakesTheRecordedMedianAndLearnsThePortsTimeOnlyFromShortTrains)
{
    // The record says 61 µs per edge however long the train took by the clock.
    std::optional<double> recorded = 61040.0;
    std::vector<std::pair<std::uint16_t, int>> asked;
    Observer observer(*dialog);
    // Captures by reference, so the value set further down applies to the later train.
    observer.after = [&](const TrainOutcome& train) {
        asked.emplace_back(train.port, train.writes);
        return recorded;
    };
    testsupport::Click(Button(IDC_PLUS_X));   // at 200000
    EXPECT_EQ(asked, (std::vector<std::pair<std::uint16_t, int>>{{0x378, 800}}));
    // 61040 ns is shown with three figures as 61,0 µs. A step has two edges, so 1e9 / (2 * 61040)
    // gives 8191 steps per second, written with a German thousands point.
    EXPECT_TRUE(ShownTip().endsWith("\nLetzte Fahrt: 61,0 µs je Flanke (Median) · 8.191 Schritte/s"))
        << ShownTip().toStdString();

    // A long train tells nothing of the port's own time: a small count still says so.
    EnterInField("1");
    PressKey(Qt::Key_Tab);
    EXPECT_TRUE(ShownTip().startsWith("Wartezeit ≈ ")) << ShownTip().toStdString();

    // A short one does.
    recorded = 40.0;
    EnterInField("0");
    PressKey(Qt::Key_Tab);
    testsupport::Click(Button(IDC_PLUS_X));
    // 40 ns per edge make 80 ns per step, and 1e9 / 80 = 12500000. Both lines show the same
    // figures because at count 0 the estimate now rests on what this short train took.
    EXPECT_EQ(ShownTip(), "≈ 0,0400 µs je Flanke · ≈ 12.500.000 Schritte/s\n"
                                  "Letzte Fahrt: 0,0400 µs je Flanke (Median) · 12.500.000 Schritte/s");
}

TEST_F(JogDialogTest, ATrainAnEndingProcessStopsIsToldAsCutWithTheWritesThatWentOut)
{
    std::vector<TrainOutcome> told;
    Observer observer(*dialog);
    observer.after = [&](const TrainOutcome& train) -> std::optional<double> {
        told.push_back(train);
        return std::nullopt;
    };
    // Odd writes are pulses and even ones the 0x00 after them, so the 11th is the pulse of the
    // sixth step. The stop comes in the middle of that step, and its 12th write still has to go
    // out.
    testport::OnWrite([](std::size_t writes) {
        if (writes == 11) StopTrains(SIGTERM);
    });
    testsupport::Click(Button(IDC_PLUS_X));
    // The hook and the stop are not tied to the dialog and would reach into the next tests, so
    // both are undone before an assertion can leave this one.
    testport::OnWrite({});
    ResumeTrains();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].writes, 12) << "the step under way ends";
    EXPECT_EQ(told[0].end, TrainEnd::Cut);
}

// A time as the tooltip writes it ("0,0400 µs", "61,0 µs", "4,20 ms"), in
// nanoseconds; nullopt where `before` is not followed by one.
std::optional<double> TimeAfter(const QString& tip, const QString& before)
{
    // The text before the number is escaped so that it is matched literally. The unit and "je
    // Flanke" must follow, which keeps the steps per second, also written after "≈ ", from being
    // taken for a time.
    const QRegularExpression pattern(QRegularExpression::escape(before) + QStringLiteral("([0-9.,]+) (µs|ms|s) je Flanke"));
    const QRegularExpressionMatch match = pattern.match(tip);
    if (!match.hasMatch()) return std::nullopt;
    const double value = match.captured(1).remove('.').replace(',', '.').toDouble();
    const QString unit = match.captured(2);
    // Scales to nanoseconds: "61,0 µs" gives 61.0 * 1e3 = 61000.
    return value * (unit == QStringLiteral("µs") ? 1e3 : unit == QStringLiteral("ms") ? 1e6 : 1e9);
}

TEST_F(JogDialogTest, AfterOneTrainAtAnyCountTheTooltipSaysWhatItsRecordMeasured)
{
    // The median spacing of the recorded writes, as the program's record gives it.
    Observer observer(*dialog);
    observer.after = [](const TrainOutcome& train) -> std::optional<double> {
        const std::vector<testport::Write>& writes = testport::Writes();
        std::vector<double> gaps;
        // The list holds the earlier trains too, so the loop starts at the second write of the
        // latest one: with 1600 writes and a train of 800 the first gap is between indexes 800 and
        // 801, and 799 gaps result.
        for (std::size_t index = writes.size() - train.writes + 1; index < writes.size(); ++index) {
            gaps.push_back(static_cast<double>(writes[index].ns - writes[index - 1].ns));
        }
        // Only the middle element has to be in its sorted place, so a partial ordering is enough;
        // for 799 gaps it is index 399.
        std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
        return gaps[gaps.size() / 2];
    };
    EnterInField("0");
    PressKey(Qt::Key_Tab);
    EXPECT_FALSE(TimeAfter(ShownTip(), QStringLiteral("≈ "))) << "no time before one was measured";
    // Short and long trains alternate, and 1000 comes again after the longer ones, so an estimate
    // spoilt by a train at another count would show.
    for (const char* count : {"0", "1000", "200000", "10000", "1000"}) {
        SCOPED_TRACE(count);
        EnterInField(count);
        PressKey(Qt::Key_Tab);
        testsupport::Click(Button(IDC_PLUS_X));
        const QString tip = ShownTip();
        const std::optional<double> estimate = TimeAfter(tip, QStringLiteral("≈ "));
        const std::optional<double> measured = TimeAfter(tip, QStringLiteral("Letzte Fahrt: "));
        // Both values are dereferenced below, so the test must stop here if the tip lacks one of
        // them.
        ASSERT_TRUE(estimate && measured) << tip.toStdString();
        EXPECT_GT(*measured, 0) << tip.toStdString();
        // Allows a tenth either way: for 61000 ns measured, the estimate may lie between 54900 and
        // 67100.
        EXPECT_NEAR(*estimate, *measured, 0.1 * *measured) << tip.toStdString();
    }
}

TEST_F(JogDialogTest, EachTrainAndOnlyTheTrainRunsUnderThePriorityItsExpectedLengthGets)
{
    // What was written when the priority was raised and when it was put back.
    std::vector<std::pair<double, std::size_t>> raised;
    std::vector<std::size_t> restored;
    Observer observer(*dialog);
    // The number of writes so far serves as the clock: 0 and 800 mean that BeforeTrain came ahead
    // of the train's first write, while 800 and 1600 in `restored` mean that AfterTrain came
    // behind its last.
    observer.before = [&](const TrainStart& train) { raised.emplace_back(train.expectedNs, testport::Writes().size()); };
    observer.after = [&](const TrainOutcome&) -> std::optional<double> {
        restored.push_back(testport::Writes().size());
        return std::nullopt;
    };
    testport::Writes().clear();
    testsupport::Click(Button(IDC_PLUS_X));   // at 200000
    EnterInField("0");
    PressKey(Qt::Key_Tab);
    testsupport::Click(Button(IDC_MINUS_Y));

    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].second, 0u);
    EXPECT_EQ(raised[1].second, 800u);
    EXPECT_EQ(restored, (std::vector<std::size_t>{800, 1600}));
    // 800 waits of 200000 passes: the same pass time makes both, whatever it is.
    EXPECT_GT(raised[0].first, 0);
    // A count of 0 leaves no passes to wait for, so the expected length must drop to less than a
    // thousandth.
    EXPECT_LT(raised[1].first, raised[0].first / 1000);
}

TEST_F(JogDialogTest, EnterEndsTheDialogOnlyWithAReadableCount)
{
    EnterInField("abc");
    {
        testsupport::ModalWatcher watcher(Window());
        // Return has the field read before the dialog may end; the refusal must keep it open with
        // the result -1.
        PressKey(Qt::Key_Return);
        EXPECT_EQ(watcher.Seen().size(), 1u);
    }
    EXPECT_EQ(dialog->GetModalResult(), -1);
    EXPECT_TRUE(Window()->isVisible());
    // The next Return goes to the widget that has the focus, so the field must have it back first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Focus() == Field(); }, testsupport::kPatienceMs));

    Field()->setText("55");
    // The focus does not move here: the key itself has the field read, so 55 must be in force when
    // the dialog ends with IDOK.
    PressKey(Qt::Key_Return);
    EXPECT_EQ(dialog->GetModalResult(), IDOK);
    EXPECT_EQ(dialog->Jogger().LoopCount(), 55u);
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(JogDialogTest, EndeEscapeAndCloseEndTheDialogWithoutReadingTheField)
{
    // Each way gets the fixture as an argument, because the close request needs its window. Space
    // works by the focus that a new dialog has on "Ende".
    const std::pair<const char*, std::function<void(DialogFixture&)>> ways[] = {
        {"Escape", [](DialogFixture&) { PressKey(Qt::Key_Escape); }},
        {"Space on Ende", [](DialogFixture&) { PressKey(Qt::Key_Space); }},
        {"Alt+F4", [](DialogFixture&) { PressKey(Qt::Key_F4, Qt::AltModifier); }},
        {"close request", [](DialogFixture& f) { f.Window()->close(); }},
    };
    for (const auto& [name, end] : ways) {
        SCOPED_TRACE(name);
        // Each way ends the dialog, so the next one needs a new one.
        Recreate();
        Field()->setText("abc");   // the focus stays on Ende
        testsupport::ModalWatcher watcher(Window());
        end(*this);
        // Gives a refusal box that would open late the chance to appear before the test states
        // that there was none.
        testsupport::Settle();
        EXPECT_TRUE(watcher.Seen().empty());
        EXPECT_EQ(dialog->GetModalResult(), IDCANCEL);
        EXPECT_EQ(dialog->Jogger().LoopCount(), 200000u);
    }
}

TEST_F(JogDialogTest, F1AsksTheHelpViewerForTheDialogsTopic)
{
    // Only F1 alone is the help key.
    for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        SCOPED_TRACE(modifier);
        testsupport::ModalWatcher watcher(Window());
        // Sent with the watcher in place, so that a box opened by mistake would be recorded and
        // closed and the test would not hang in it.
        PressKey(Qt::Key_F1, modifier);
        testsupport::Settle();
        EXPECT_TRUE(helpRequests.empty());
        EXPECT_TRUE(watcher.Seen().empty());
    }
    PressKey(Qt::Key_F1);
    ASSERT_EQ(helpRequests.size(), 1u);
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    // The help file is named after the program's full path with ".HLP" added to it, not put in
    // place of an ending.
    EXPECT_EQ(helpRequests[0], (afx::HelpRequest{exe + ".HLP", HELP_CONTEXT, 0x20066}));

    // The viewer set by the fixture returns this flag; false makes the dialog report the failure
    // in a message box.
    helpViewerWorks = false;
    testsupport::ModalWatcher watcher(Window());
    PressKey(Qt::Key_F1);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].text, "Die Hilfe konnte nicht aufgerufen werden.");
    EXPECT_EQ(watcher.Seen()[0].title, AppName());
}

TEST(JogApp, RunsTheDialogModallyAndEndsWhenItCloses)
{
    // This test does without the fixture, so it clears the process-wide write list itself.
    testport::Writes().clear();
    // Once the dialog runs: one jog from the keyboard, then Escape.
    CWnd* mainWhileRunning = nullptr;
    QTimer driver;
    driver.setInterval(10);
    // InitInstance returns only after the dialog has closed, so the keys have to come from a timer
    // that fires in the dialog's event loop. Each tick tries again until the dialog exists and is
    // active.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = static_cast<CJogDialog*>(CDialog::ActiveDialog());
        if (!dialog) return;
        QWidget* window = afx::qt::Widget(dialog->m_hWnd);
        if (!window->isActiveWindow()) {
            window->activateWindow();
            return;
        }
        // Stopped before the keys are sent, because handling them may run the event loop and would
        // otherwise start this again.
        driver.stop();
        // Noted during the run, since it must be null again once InitInstance has returned.
        mainWhileRunning = AfxGetApp()->m_pMainWnd;
        // Without this the writes would carry the loop count 0 and not match the expected train.
        // It is taken back below, before the jogger goes with its dialog.
        testport::Watch(&dialog->Jogger());
        afx::qt::Widget(dialog->GetDlgItemWindow(IDC_PLUS_Y))->setFocus(Qt::TabFocusReason);
        PressKey(Qt::Key_Space);
        PressKey(Qt::Key_Escape);
        testport::Watch(nullptr);
    });
    driver.start();
    // As in MFC, FALSE tells the caller to end the program and start no main loop: the modal
    // dialog was all there is to run.
    EXPECT_EQ(theTestApp.InitInstance(), FALSE);
    EXPECT_NE(mainWhileRunning, nullptr);
    EXPECT_EQ(AfxGetApp()->m_pMainWnd, nullptr);
    EXPECT_EQ(testport::Writes(), Train(0x378, 0x08, 200000));
    EXPECT_EQ(CDialog::ActiveDialog(), nullptr);
}

}  // namespace

namespace {

using JogDialogInputTest = DialogFixture;

void Wheel(QWidget* widget, int steps)
{
    const QPointF centre = QPointF(widget->rect().center());
    // One notch of a wheel is 120 units, and a negative value turns it towards the user: one step
    // asks for the next entry down.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

TEST_F(JogDialogInputTest, TheWheelTurnsThePortListOnlyWhenItHasTheFocus)
{
    // Resting over the list, the focus on "Ende": the list must not show a port that is not driven.
    Wheel(PortList(), 1);
    // The edit field lies inside the list and can be what the pointer rests on, so a turn there
    // must be ignored as well.
    Wheel(PortList()->lineEdit(), 1);
    EXPECT_EQ(PortList()->currentText(), " LPT 1");
    testport::Writes().clear();
    testsupport::Click(Button(IDC_PLUS_X));
    ASSERT_FALSE(testport::Writes().empty());
    EXPECT_EQ(testport::Writes().front().port, 0x378);

    // With the focus in the list the wheel picks, and leaving the list takes it.
    PortList()->setFocus(Qt::TabFocusReason);
    // The turn changes only what the list shows; the port follows when Tab takes the focus away.
    Wheel(PortList(), 1);
    EXPECT_EQ(PortList()->currentText(), " LPT 2");
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(dialog->Jogger().PortAddress(), 0x278);
}

TEST_F(JogDialogInputTest, TheFocusedPushButtonIsDrawnAsTheDefaultOne)
{
    // At start "Ende" has the focus, and Space or Enter would end the program: it must look it.
    const QImage focused = Button(IDCANCEL)->grab().toImage();
    EXPECT_TRUE(Button(IDCANCEL)->isDefault());
    Field()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(Button(IDCANCEL)->isDefault()) << "the template has no default button";
    // Beyond the isDefault flag, the button must also look different on the screen once it has
    // lost the focus.
    EXPECT_NE(Button(IDCANCEL)->grab().toImage(), focused);
    Button(IDC_PLUS_X)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(Button(IDC_PLUS_X)->isDefault());
    EXPECT_FALSE(Button(IDCANCEL)->isDefault());
    // Enter still clicks the focused button: a jog, not the end.
    testport::Writes().clear();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(testport::Writes().size(), 800u);
    // The 800 writes show that the button was clicked, and -1 that "Ende" was not.
    EXPECT_EQ(dialog->GetModalResult(), -1);
}

TEST_F(JogDialogInputTest, F4AltDownAndAltUpOpenAndCloseTheList)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } kKeys[] = {
        {"F4", Qt::Key_F4, Qt::NoModifier},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier},
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier},
    };
    // Waits until a popup is there or gone, as asked, and gives false if that does not happen in
    // time.
    const auto listOpen = [](bool open) {
        return QTest::qWaitFor([open] { return (QApplication::activePopupWidget() != nullptr) == open; },
                               testsupport::kPatienceMs);
    };
    for (const auto& k : kKeys) {
        SCOPED_TRACE(k.name);
        // The list opened in the round before was a window of its own, so the dialog is made
        // active again before the next key.
        ASSERT_TRUE(testsupport::Activate(Window()));
        PortList()->setFocus(Qt::TabFocusReason);
        // To the window that has the focus, as a user's key comes: Qt hands
        // it on to the open list itself, not to the widget a test would pick.
        QTest::keyClick(QGuiApplication::focusWindow(), k.key, k.modifiers);
        ASSERT_TRUE(listOpen(true));
        // The same key must also close the list, whichever of the three opened it.
        QTest::keyClick(QGuiApplication::focusWindow(), k.key, k.modifiers);
        EXPECT_TRUE(listOpen(false));
        EXPECT_EQ(PortList()->currentText(), " LPT 1") << "opening and closing the list picks no other entry";
        EXPECT_TRUE(Window()->isVisible());
    }
}

TEST_F(JogDialogInputTest, EnterAndEscapeInTheOpenListCloseTheListNotTheDialog)
{
    PortList()->setFocus(Qt::TabFocusReason);
    const auto openList = [this] {
        PortList()->showPopup();
        return QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, testsupport::kPatienceMs);
    };
    const auto listClosed = [] {
        return QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, testsupport::kPatienceMs);
    };

    ASSERT_TRUE(openList());
    // Sent to the view inside the popup, which handles the keys while the list is open.
    QTest::keyClick(PortList()->view()->viewport(), Qt::Key_Down);
    QTest::keyClick(PortList()->view()->viewport(), Qt::Key_Return);
    EXPECT_TRUE(listClosed());
    EXPECT_EQ(PortList()->currentText(), " LPT 2") << "Enter takes the highlighted entry";

    ASSERT_TRUE(openList());
    // A second opening, since the first was closed by Enter; the Escape must end with the list and
    // leave the result at -1.
    QTest::keyClick(PortList()->view()->viewport(), Qt::Key_Escape);
    EXPECT_TRUE(listClosed());
    EXPECT_EQ(dialog->GetModalResult(), -1);
    EXPECT_TRUE(Window()->isVisible());

    // Closed, the list leaves Escape to the dialog again.
    ASSERT_TRUE(testsupport::Activate(Window()));
    PortList()->setFocus(Qt::TabFocusReason);
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(dialog->GetModalResult(), IDCANCEL);
}

// The entries of the popup menu that `open` brings up, which is then closed.
QStringList EntriesOfMenuOpenedBy(const std::function<void()>& open)
{
    QStringList texts;
    QTimer poll;
    poll.setInterval(10);
    // Runs beside `open`, which may return only once the menu has closed. A tick without a visible
    // menu does nothing; the first with one notes the entries and closes it with Escape. If no
    // menu comes up, the result is an empty list after kPatienceMs.
    QObject::connect(&poll, &QTimer::timeout, [&texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        for (QAction* action : menu->actions()) texts.append(action->text());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    poll.start();
    open();
    (void)QTest::qWaitFor([&texts] { return !texts.isEmpty() && !QApplication::activePopupWidget(); },
                    testsupport::kPatienceMs);
    return texts;
}

// The Menu key as X11 delivers it: a keyboard context-menu request to the focus, then the key itself.
void PressMenuKey(QWidget* window)
{
    // With no focus widget the request goes to the window itself, which is the case of a menu
    // opened from the background.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    const QPoint centre = target->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, target->mapToGlobal(centre));
    QApplication::sendEvent(target, &request);
    QTest::keyClick(window->windowHandle(), Qt::Key_Menu);
}

TEST_F(JogDialogInputTest, TheKeyboardOpensTheWindowMenuFromTheBackgroundAndTheButtons)
{
    struct Case {
        const char* name;
        int focus;   // 0: no control has the focus
        bool menuKey;   // else Shift+F10
    };
    const Case cases[] = {
        {"Menu key on Ende", IDCANCEL, true},    {"Shift+F10 on Ende", IDCANCEL, false},
        {"Menu key on + X", IDC_PLUS_X, true},   {"Shift+F10 on - Z", IDC_MINUS_Z, false},
        {"Menu key with no control focused", 0, true}, {"Shift+F10 with no control focused", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Activate waits for a focus widget, and a case with focus 0 leaves none behind, so one is
        // set before each round.
        Button(IDCANCEL)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::Activate(Window()));
        // IDCANCEL and the other ids in the table are not 0, so 0 is free to mean that the focus
        // is taken away.
        if (c.focus) Control(c.focus)->setFocus(Qt::TabFocusReason);
        else if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
        const QStringList entries = EntriesOfMenuOpenedBy([&] {
            if (c.menuKey) PressMenuKey(Window());
            else QTest::keyClick(Window()->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
        });
        ASSERT_FALSE(entries.isEmpty());
        EXPECT_EQ(entries.last(), "Inf&o über Achsprobe...");
        // The Escape that closed the menu must not have ended the dialog too.
        EXPECT_EQ(dialog->GetModalResult(), -1);
    }
}

TEST_F(JogDialogInputTest, TheKeyboardOpensTheFieldsOwnMenuInGerman)
{
    for (bool menuKey : {true, false}) {
        SCOPED_TRACE(menuKey ? "Menu key" : "Shift+F10");
        ASSERT_TRUE(testsupport::Activate(Window()));
        Field()->setFocus(Qt::TabFocusReason);
        // Joined into one text, because an entry may hold more than the word looked for, such as
        // its shortcut.
        const QString entries = EntriesOfMenuOpenedBy([&] {
            if (menuKey) PressMenuKey(Window());
            else QTest::keyClick(Window()->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
        }).join('|');
        EXPECT_TRUE(entries.contains(QStringLiteral("Einf&ügen"))) << entries.toStdString();
        EXPECT_FALSE(entries.contains(QStringLiteral("Paste")));
        // This entry belongs to the window's menu; finding it would mean that the wrong menu had
        // opened.
        EXPECT_FALSE(entries.contains(QStringLiteral("Inf&o")));
    }
}

TEST_F(JogDialogInputTest, FocusChangesOfTheRefusalBoxChooseNoPort)
{
    // The list shows LPT 2 but was never left: LPT 1 is still driven.
    PortList()->setCurrentIndex(1);
    EnterInField("abc");
    testsupport::ModalWatcher watcher(Window());
    testsupport::Click(PortList());   // the field is read as the focus leaves it, and refused
    ASSERT_EQ(watcher.Seen().size(), 1u);
    // The box takes the focus and gives it back, and only after that does the check of the port
    // cover all of those changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Focus() == Field(); }, testsupport::kPatienceMs));
    EXPECT_EQ(dialog->Jogger().PortAddress(), 0x378) << "the list lost the focus to the box's doing, not the user's";
}

}  // namespace
