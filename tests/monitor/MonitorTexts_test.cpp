// What the monitor says of the last train: how it ran, how evenly its edges
// came, and a warning where it stalled, from hand-made records and runs.

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <sched.h>

#include <gtest/gtest.h>

#include "platform/monitor/MonitorTexts.h"
#include "platform/scope/TrainFigures.h"

namespace {

namespace text = monitor::monitor_texts;
using realtime::LimitOwner;
using realtime::Priority;
using realtime::TrainRun;

// A train whose edges follow each other by `gaps`, in nanoseconds.
std::vector<port::WriteRecord> Edges(const std::vector<std::uint64_t>& gaps)
{
    // The first write stands at 5000 ns rather than 0, and n gaps make n + 1 records, so an empty
    // list still yields one write with no gap to measure.
    std::vector<port::WriteRecord> records{{5000, 0x02}};
    for (std::size_t index = 0; index < gaps.size(); ++index) {
        // Each time builds on the record before it, so the gaps add up: {0, 0, 0, 1000, 0} gives
        // 5000 four times, then 6000 twice. The values alternate, 0x00 after the opening 0x02, so
        // every record is a change of level.
        records.push_back({records.back().ns + gaps[index], static_cast<std::uint8_t>(index % 2 ? 0x02 : 0x00)});
    }
    return records;
}

// A train of 201 writes: 199 equal gaps and one odd one in the middle. One gap in 200 is half a
// percent, so it moves neither the median nor the p99 and shows only in the maximum. That lets a
// case vary the longest gap while the other two figures stay put.
std::vector<std::uint64_t> EvenWith(std::uint64_t gap, std::uint64_t edge = 59000)
{
    std::vector<std::uint64_t> gaps(199, edge);
    gaps.insert(gaps.begin() + 100, gap);
    return gaps;
}

// The stall cases pin two conditions that must both hold: the longest gap is over 2 ms and over
// ten times the median. At 59 µs an edge, 0.8 ms is past ten times (0.59 ms) but under 2 ms, so
// there is no warning. At 1 ms an edge, 10 ms is exactly ten times and stays silent, while 10.1 ms
// warns.
TEST(MonitorTexts, TheSpacingAndAWarningWhereADriverWouldNotFollowTheTrain)
{
    // Expected where the median is below 2.5 µs; a median of exactly 2.5 µs brings no warning. It
    // takes precedence over the stall text: edges of 300 ns with a 4.2 ms gap get this one.
    const char* const kTooShort = "Flanken kürzer als 2,50 µs: viele Treiber erkennen diese Schritte nicht";
    const struct {
        const char* name;
        std::vector<port::WriteRecord> records;
        const char* spacing;
        const char* warning;
    } kCases[] = {
        {"even", Edges(EvenWith(59000)), "Median 59,0 µs · p99 59,0 µs · max. 59,0 µs", ""},
        {"one preemption of 4.2 ms", Edges(EvenWith(4'200'000)), "Median 59,0 µs · p99 59,0 µs · max. 4,20 ms",
         "Die Fahrt wurde unterbrochen: längste Lücke 4,20 ms bei 59,0 µs je Flanke"},
        {"a host stall of 0.8 ms is many edges but no stall of the motor", Edges(EvenWith(800'000)),
         "Median 59,0 µs · p99 59,0 µs · max. 800 µs", ""},
        {"2 ms is not yet a stall", Edges(EvenWith(2'000'000)), "Median 59,0 µs · p99 59,0 µs · max. 2,00 ms", ""},
        {"just over 2 ms is", Edges(EvenWith(2'010'000)), "Median 59,0 µs · p99 59,0 µs · max. 2,01 ms",
         "Die Fahrt wurde unterbrochen: längste Lücke 2,01 ms bei 59,0 µs je Flanke"},
        {"slow steps: ten times the median is no stall yet", Edges(EvenWith(10'000'000, 1'000'000)),
         "Median 1,00 ms · p99 1,00 ms · max. 10,0 ms", ""},
        {"slow steps: just over ten times is", Edges(EvenWith(10'100'000, 1'000'000)),
         "Median 1,00 ms · p99 1,00 ms · max. 10,1 ms",
         "Die Fahrt wurde unterbrochen: längste Lücke 10,1 ms bei 1,00 ms je Flanke"},
        {"edges of the driver minimum", Edges(EvenWith(2500, 2500)), "Median 2,50 µs · p99 2,50 µs · max. 2,50 µs", ""},
        {"edges shorter than drivers take, a stall or not", Edges(EvenWith(4'200'000, 300)),
         "Median 0,300 µs · p99 0,300 µs · max. 4,20 ms", kTooShort},
        {"edges a coarse clock cannot part are short ones", Edges({0, 0, 0, 1000, 0}),
         "Median 0,000 µs · p99 1,00 µs · max. 1,00 µs", kTooShort},
        {"one write: no spacing", Edges({}), "–", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The figures come from the real measurement, not from numbers set by hand, so a change in
        // how the median or p99 is picked shows up here too.
        const scope::TrainFigures figures = scope::MeasureTrain(c.records);
        EXPECT_EQ(text::Spacing(figures.spacing).toStdString(), c.spacing);
        EXPECT_EQ(text::Interruption(figures.spacing).toStdString(), c.warning);
    }
}

TEST(MonitorTexts, WhetherTheTrainRanInRealTimeAndIfNotWhy)
{
    // Sets the priority alone; every other field keeps its default, so a case shows what the text
    // says when a detail, pause or limit owner is not given.
    const auto run = [](Priority priority) {
        TrainRun made;
        made.priority = priority;
        return made;
    };
    TrainRun fifo = run(Priority::Realtime);
    fifo.policy = SCHED_FIFO;
    fifo.level = 20;
    // Copied from the direct run, so it is real time as well; byBroker is what adds "über
    // RealtimeKit" to the text.
    TrainRun broker = fifo;
    broker.policy = SCHED_RR;
    broker.level = 15;
    broker.byBroker = true;
    TrainRun unreachable = run(Priority::NotPermitted);
    unreachable.byBroker = true;
    unreachable.detail = "org.freedesktop.DBus.Error.ServiceUnknown";
    TrainRun noShare = run(Priority::NotPermitted);
    noShare.detail = "sched_rt_runtime_us = 0";
    // limitOwner stays at its default here, and the text then names the kernel's quota. The two
    // copies below change the owner, and with it the reason given after the limit.
    TrainRun tooLong = run(Priority::TooLong);
    tooLong.expectedNs = 1.2e9;
    tooLong.limitNs = 475e6;
    TrainRun tooLongForBroker = tooLong;
    tooLongForBroker.expectedNs = 150e6;
    tooLongForBroker.limitNs = 75e6;
    tooLongForBroker.limitOwner = LimitOwner::Broker;
    TrainRun tooLongForOneCpu = tooLong;
    tooLongForOneCpu.expectedNs = 400e6;
    tooLongForOneCpu.limitNs = 20e6;
    tooLongForOneCpu.limitOwner = LimitOwner::OneCpu;
    TrainRun spent = run(Priority::BrokerSpent);
    spent.detail = "Device or resource busy";
    // Pauses are shown in whole seconds, rounded up: 4.2 s reads "etwa 5 s", and 59.5 s further
    // down reads "etwa 60 s".
    spent.pauseNs = 4.2e9;
    TrainRun silent = run(Priority::BrokerSilent);
    silent.detail = "org.freedesktop.DBus.Error.NoReply";
    silent.pauseNs = 60e9;
    // Differs from the run it copies only in the pause, which appends when the broker is asked
    // again; without one that clause is left out.
    TrainRun unreachableLater = unreachable;
    unreachableLater.pauseNs = 59.5e9;
    TrainRun unchanged = run(Priority::Unchanged);
    unchanged.detail = "SCHED_OTHER";
    TrainRun refused = run(Priority::Refused);
    refused.detail = "Operation not permitted";
    TrainRun failed = run(Priority::Failed);
    // This case carries an errno value instead of a detail string; the text gives both its German
    // wording and its symbolic name.
    failed.error = EINVAL;

    // An empty optional stands for no run to report and shows a dash.
    const struct {
        std::optional<TrainRun> run;
        const char* shown;
    } kCases[] = {
        {std::nullopt, "–"},
        {fifo, "ja: SCHED_FIFO, Priorität 20"},
        {broker, "ja: SCHED_RR, Priorität 15, über RealtimeKit"},
        {run(Priority::NotPermitted), "nein: nicht erlaubt (weder CAP_SYS_NICE noch RLIMIT_RTPRIO, kein RealtimeKit)"},
        {unreachable,
         "nein: nicht erlaubt, und RealtimeKit ist nicht erreichbar (org.freedesktop.DBus.Error.ServiceUnknown)"},
        {noShare, "nein: nicht erlaubt (sched_rt_runtime_us = 0)"},
        {tooLong, "nein: zu lang (≈ 1,20 s; höchstens 475 ms, die Hälfte der Echtzeit-Quote des Kernels)"},
        {unreachableLater,
         "nein: nicht erlaubt, und RealtimeKit ist nicht erreichbar (org.freedesktop.DBus.Error.ServiceUnknown); "
         "neu gefragt in etwa 60 s"},
        {tooLongForBroker,
         "nein: zu lang (≈ 150 ms; höchstens 75,0 ms, die Hälfte der Zeitgrenze unter der von RealtimeKit)"},
        {tooLongForOneCpu,
         "nein: zu lang für einen einzigen Prozessor (≈ 400 ms; höchstens 20,0 ms, damit der Desktop nicht steht)"},
        {run(Priority::Yielded),
         "nein: der übrige Desktop ist an der Reihe (Fahrten in Echtzeit nehmen sich nur einen Teil jeder Sekunde)"},
        {run(Priority::TooShort),
         "nein: zu kurz, um unterbrochen zu werden; die Anfragen an RealtimeKit bleiben für längere Fahrten"},
        {spent,
         "nein: Die Echtzeit-Anfragen sind für einige Sekunden aufgebraucht (RealtimeKit: Device or resource busy). "
         "Bis dahin laufen die Fahrten mit normaler Priorität und können kurz stocken; neu gefragt in etwa 5 s"},
        {silent,
         "nein: RealtimeKit antwortet nicht (org.freedesktop.DBus.Error.NoReply); die Fahrten laufen mit normaler "
         "Priorität; neu gefragt in etwa 60 s"},
        {unchanged,
         "nein: RealtimeKit hat zugestimmt, der Thread lief aber weiter mit normaler Priorität (SCHED_OTHER)"},
        {refused, "nein: vom Dienst abgelehnt (RealtimeKit: Operation not permitted)"},
        {failed, "nein: Umschalten fehlgeschlagen (ungültiges Argument, EINVAL)"},
        {run(Priority::Cut), "zum Teil: an der Zeitgrenze (RLIMIT_RTTIME) auf normale Priorität gesenkt"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(text::Realtime(c.run).toStdString(), c.shown);
    }
}

}  // namespace
