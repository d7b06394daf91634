// Whether a train runs in real time, and that its thread is put back after
// it: every kernel answer and every broker answer comes from a fake, so the
// test process itself never changes its policy.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "platform/port/PortRouter.h"
#include "platform/realtime/TrainPriority.h"
#include "platform/realtime/TrainScheduler.h"
#include "tests/realtime/FakeRealtime.h"
#include "tests/support/FakeKernel.h"
#include "tests/support/FakeProcTree.h"
#include "tests/support/ReportCapture.h"

namespace {

using realtime::LimitOwner;
using realtime::Priority;
using Strings = std::vector<std::string>;

// 47 ms stays below 75 ms, half of the 150 ms soft limit that is the tightest one it meets here,
// so no row using it fails for its length.
constexpr double kDefaultTrainNs = 47e6;  // 800 edges of about 59 µs

// A single switch is enough where the kernel itself granted the raise: without the broker's
// SCHED_RESET_ON_FORK the first attempt to go back succeeds.
const Strings kRestored = {"setscheduler SCHED_OTHER 0"};

Strings Then(Strings calls, const Strings& more)
{
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

// Each row compares the whole call log, which shows the path of a raise: the time limit is
// bounded, the SIGXCPU handler installed, and only then the policy switched, so the thread does
// not run in real time without a way down. The broker is asked only after EPERM; EINVAL ends in
// Failed without it. A train that was not raised logs no switch back.
TEST(TrainScheduler, RaisesATrainOnlyWhereItIsGrantedAndFitsAndPutsItBackAfter)
{
    const std::optional<realtime::BrokerLimits> kNoBroker;
    const realtime::BrokerLimits kRtkit{20, 200000};
    const struct {
        const char* name;
        fakert::Script script;
        bool broker;
        std::optional<realtime::BrokerLimits> limits;
        realtime::BrokerAnswer answer;
        // A train may take half of the soft limit. The default 950000 µs allow 475 ms, so 476e6 is
        // too long; a soft limit of 100000 allows 50 ms, so 40e6 passes and 60e6 does not. Equal
        // limits of 200000 are first parted into 150000 and 200000, which allows 75 ms. With
        // throttling off, 95 % of a 2000000 µs period gives 1900000.
        double expectedNs;
        Priority priority;
        // Normally 20, lowered to an RLIMIT_RTPRIO of 10 or to a broker's maximum of 5. The
        // default script's RLIMIT_RTPRIO of 0 is no cap: 20 is tried all the same, since a
        // privileged process does not need the limit.
        int levelDuring;  // the thread's priority inside the train; 0 at normal priority
        // An empty log means the length or the kernel's zero share settled the matter before
        // anything was changed. Rows raised by the broker end in two switches, because the first
        // one, without the flag, is refused.
        Strings calls;    // raising, then putting back
        std::string detail;
        // False makes the broker grant without switching the thread. The policy must be read back
        // after a grant to notice it, and the one found, SCHED_OTHER, becomes the detail.
        bool brokerActs = true;
    } kCases[] = {
        {"a privileged process: SCHED_FIFO, its time bounded by the throttling", {}, false, kNoBroker, {},
         kDefaultTrainNs, Priority::Realtime, 20,
         Then({"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"}, kRestored), ""},
        {"RLIMIT_RTPRIO from a limits file caps the priority", {.rtPrio = {10, 10}}, false, kNoBroker, {},
         kDefaultTrainNs, Priority::Realtime, 10,
         Then({"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 10"}, kRestored), ""},
        {"a stricter RLIMIT_RTTIME is kept", {.rtTime = {100000, 200000}}, false, kNoBroker, {}, 40e6,
         Priority::Realtime, 20, Then({"sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"}, kRestored), ""},
        {"a limits file's soft == hard: the soft limit goes below the hard one, and the train within it",
         {.rtTime = {200000, 200000}}, false, kNoBroker, {}, 70e6, Priority::Realtime, 20,
         Then({"setrlimit RTTIME 150000 200000", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"}, kRestored), ""},
        {"throttling off: the train keeps to 95 % of the period all the same",
         {.runtimeUs = -1, .periodUs = 2000000}, false, kNoBroker, {}, kDefaultTrainNs, Priority::Realtime, 20,
         Then({"setrlimit RTTIME 1900000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"}, kRestored), ""},
        {"longer than half of what the throttling allows in one go", {}, false, kNoBroker, {}, 476e6,
         Priority::TooLong, 0, {}, ""},
        {"longer than half of the process's RLIMIT_RTTIME", {.rtTime = {100000, 200000}}, false, kNoBroker, {},
         60e6, Priority::TooLong, 0, {}, ""},
        {"an unknown length is too long", {}, false, kNoBroker, {}, std::nan(""), Priority::TooLong, 0, {}, ""},
        {"the kernel gives real time no share", {.runtimeUs = 0}, false, kNoBroker, {}, kDefaultTrainNs,
         Priority::NotPermitted, 0, {}, "sched_rt_runtime_us = 0"},
        {"no right and no broker", {.raiseError = EPERM}, false, kNoBroker, {}, kDefaultTrainNs,
         Priority::NotPermitted, 0, {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"},
         ""},
        {"the broker grants within its RLIMIT_RTTIME; its flag stays on the way back", {.raiseError = EPERM}, true,
         kRtkit, {}, kDefaultTrainNs, Priority::Realtime, 20,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits",
          "setrlimit RTTIME 150000 200000", "broker MakeThreadRealtime 4242 20",
          "setscheduler SCHED_OTHER 0",
          "setscheduler SCHED_OTHER|RESET_ON_FORK 0"},
         ""},
        {"a broker whose maximum is below our level is asked for its maximum", {.raiseError = EPERM}, true,
         realtime::BrokerLimits{5, 200000}, {}, kDefaultTrainNs, Priority::Realtime, 5,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits",
          "setrlimit RTTIME 150000 200000", "broker MakeThreadRealtime 4242 5",
          "setscheduler SCHED_OTHER 0",
          "setscheduler SCHED_OTHER|RESET_ON_FORK 0"},
         ""},
        {"longer than half of the broker's limit: it is not asked", {.raiseError = EPERM}, true, kRtkit, {}, 150e6,
         Priority::TooLong, 0,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits"}, ""},
        {"the broker refuses", {.raiseError = EPERM}, true, kRtkit, {realtime::BrokerAnswer::Refused, "org.freedesktop.DBus.Error.AccessDenied: Operation not permitted"},
         kDefaultTrainNs, Priority::Refused, 0,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits",
          "setrlimit RTTIME 150000 200000", "broker MakeThreadRealtime 4242 20"},
         "org.freedesktop.DBus.Error.AccessDenied: Operation not permitted"},
        {"a broker that says yes without acting is not believed", {.raiseError = EPERM}, true, kRtkit,
         {}, kDefaultTrainNs, Priority::Unchanged, 0,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits",
          "setrlimit RTTIME 150000 200000", "broker MakeThreadRealtime 4242 20"},
         "SCHED_OTHER", false},
        {"too short to be preempted: no request spent on it", {.raiseError = EPERM}, true, kRtkit, {}, 1e6,
         Priority::TooShort, 0,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits"}, ""},
        {"no broker on the bus", {.raiseError = EPERM}, true, std::nullopt, {}, kDefaultTrainNs,
         Priority::NotPermitted, 0,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits"},
         "org.freedesktop.DBus.Error.ServiceUnknown"},
        {"the kernel refuses for another reason", {.raiseError = EINVAL}, true, kRtkit, {}, kDefaultTrainNs,
         Priority::Failed, 0, {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"}, ""},
        {"RLIMIT_RTTIME cannot be bounded: no real time without it", {.setLimitError = EPERM}, false, kNoBroker, {},
         kDefaultTrainNs, Priority::Failed, 0, {"setrlimit RTTIME 950000 inf"}, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        fakert::Reset(c.script);
        fakert::CBroker broker;
        broker.limits = c.limits;
        broker.answer = c.answer;
        broker.acts = c.brokerActs;
        realtime::CTrainPriority priority(fakert::Calls(), c.broker ? &broker : nullptr);
        // Address, number of writes and expected length. The raise happens inside this call, so
        // the level can be checked before any time runs.
        priority.BeforeTrain({0x378, 800, c.expectedNs});
        EXPECT_EQ(fakert::Thread().level, c.levelDuring);
        // Converting a NaN to an integer is undefined, so the row of unknown length runs no time.
        // The others run just as long as estimated: 47e6 ns become 47000 µs, or 47 ticks.
        if (std::isfinite(c.expectedNs)) fakert::RunFor(static_cast<long long>(c.expectedNs / 1e3));
        EXPECT_FALSE(fakert::Thread().killed);
        EXPECT_EQ(fakert::Thread().level, c.levelDuring) << "a train within its time is not lowered";
        priority.AfterTrain({0x378, 800, TrainEnd::Complete});
        EXPECT_EQ(fakert::Thread().calls, c.calls);
        // The flag is masked off because it stays set after a broker's grant; what counts is that
        // the policy below it is normal again.
        EXPECT_EQ(fakert::Thread().policy & ~SCHED_RESET_ON_FORK, SCHED_OTHER);
        EXPECT_EQ(fakert::Thread().level, 0);
        const std::optional<realtime::TrainRun> run = priority.LastRun();
        ASSERT_TRUE(run) << "the monitor learns of every train";
        EXPECT_EQ(run->priority, c.priority);
        EXPECT_EQ(run->detail, c.detail);
    }
}

TEST(TrainScheduler, ATooLongTrainToldWithTheLimitThatStoppedIt)
{
    const struct {
        fakert::Script script;
        bool broker;
        double expectedNs;
        // Half of the soft limit that applies: 950 ms from the kernel gives 475, a process limit
        // of 300 ms gives 150. Equal limits of 400000 are lowered to a soft 300000, again 150 ms,
        // and the broker's 200000 to 150000, so 75 ms.
        double limitNs;
        LimitOwner owner;
    } kCases[] = {
        {{}, false, 500e6, 475e6, LimitOwner::Kernel},
        {{.rtTime = {300000, RLIM_INFINITY}}, false, 200e6, 150e6, LimitOwner::Process},
        {{.rtTime = {400000, 400000}}, false, 200e6, 150e6, LimitOwner::Process},
        {{.raiseError = EPERM}, true, 100e6, 75e6, LimitOwner::Broker},
    };
    for (const auto& c : kCases) {
        fakert::Reset(c.script);
        fakert::CBroker broker;
        realtime::CTrainScheduler scheduler(fakert::Calls(), c.broker ? &broker : nullptr);
        // A train that is not raised still gets a CRaisedTrain; its Run() carries the reason, the
        // limit and whose limit it was.
        const realtime::CRaisedTrain train = scheduler.Raise(c.expectedNs);
        EXPECT_EQ(train.Run().priority, Priority::TooLong);
        EXPECT_EQ(train.Run().limitNs, c.limitNs);
        EXPECT_EQ(train.Run().limitOwner, c.owner);
    }
}

TEST(TrainScheduler, ATrainWhosePortFailsPartWayIsPutBackWhenItEnds)
{
    FakeProcTree proc;
    proc.AddParport(0, "888\t1912\n");
    ReportCapture reports;
    port::CInstalledRouter router(port::ParsePortSettings(nullptr, nullptr, nullptr), fake::Calls(), proc.Root(),
                                  reports.Sink());
    // The first 300 data writes succeed and later ones fail with EIO, so the port is lost in the
    // middle of the 800 writes of one jog. This is the port's kernel; the scheduler has its own
    // fake, reset below.
    fake::ResetKernel({.writeError = EIO, .goodWrites = 300});
    fakert::Reset();
    std::vector<std::size_t> writesAtSwitch;
    // Set after Reset, which would have wiped it. It notes how many bytes had reached the port at
    // each policy switch, which places the switches within the train.
    fakert::Thread().onSetScheduler = [&] { writesAtSwitch.push_back(fake::Recorded().dataWrites.size()); };
    realtime::CTrainScheduler scheduler(fakert::Calls());
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    {
        // The block is the extent of the raise: the thread is put back when this object is
        // destroyed at the closing brace. Keep it named, since a temporary would be gone before
        // the jog starts.
        const realtime::CRaisedTrain train = scheduler.Raise(kDefaultTrainNs);
        jogger.Jog(JogAxis::X, JogDirection::Plus);
        EXPECT_EQ(fakert::Thread().policy, SCHED_FIFO) << "the failure alone lowers nothing";
    }
    // Raised before the first write and lowered after the jog. The second figure is 300 and not
    // 800 because the writes after the failure no longer reached the kernel.
    EXPECT_EQ(writesAtSwitch, (std::vector<std::size_t>{0, 300}));
    EXPECT_EQ(fakert::Thread().policy, SCHED_OTHER);
    EXPECT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(port::Router().Describe(0x378).backend, port::Backend::Simulated);
}

// First shows that the fake kernel does kill, so the checks that nothing was killed mean
// something. Then trains run far past their estimate under three kinds of limit, and the handler
// must lower each one at its soft limit, before the hard one.
TEST(TrainScheduler, ATrainThatOverrunsItsTimeLimitGoesOnAtNormalPriorityInsteadOfBeingKilled)
{
    {
        SCOPED_TRACE("the fake kernel kills at the hard limit, before the handler is told, when soft == hard");
        fakert::Reset({.rtTime = {50000, 50000}});
        fakert::Calls().onSignal(SIGXCPU, [](int) {});
        // Raised by hand, without the scheduler, so the soft limit stays equal to the hard one. At
        // the fiftieth tick both are reached, the hard one is checked first, and the handler that
        // does nothing is not even called.
        const sched_param param{20};
        fakert::Calls().setScheduler(0, SCHED_FIFO, &param);
        fakert::RunFor(60000);
        EXPECT_TRUE(fakert::Thread().killed);
    }
    const struct {
        const char* name;
        fakert::Script script;
        bool broker;
    } kCases[] = {
        {"a privileged process", {}, false},
        {"a limits file with soft == hard", {.rtTime = {200000, 200000}}, false},
        {"through the broker, whose limit is the hard one", {.raiseError = EPERM}, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        fakert::Reset(c.script);
        fakert::CBroker broker;
        realtime::CTrainPriority priority(fakert::Calls(), c.broker ? &broker : nullptr);
        priority.BeforeTrain({0x378, 800, kDefaultTrainNs});
        ASSERT_NE(fakert::Thread().policy & ~SCHED_RESET_ON_FORK, SCHED_OTHER);
        // Two seconds pass both the 950 ms and the 150 ms soft limits. Once the handler has
        // lowered the thread, the rest of the run is no longer charged and the hard limit is not
        // reached.
        fakert::RunFor(2'000'000);  // an estimate far off: it runs on past every limit
        EXPECT_FALSE(fakert::Thread().killed);
        EXPECT_EQ(fakert::Thread().policy & ~SCHED_RESET_ON_FORK, SCHED_OTHER);
        // Only the beginning is compared, because in the broker's case the name is followed by the
        // flag. The word "train" shows that the handler named the thread by its id and did not
        // pass 0.
        EXPECT_EQ(fakert::Thread().calls.back().rfind("setscheduler train SCHED_OTHER", 0), 0u)
            << "the train's thread, by id";
        priority.AfterTrain({0x378, 800, TrainEnd::Complete});
        // The cut happens in the signal handler during the run; the monitor learns of it from the
        // run recorded by AfterTrain.
        EXPECT_EQ(priority.LastRun()->priority, Priority::Cut);
    }

    // Installed once; the next train, after a pause, starts afresh.
    fakert::Reset();
    realtime::CTrainPriority priority(fakert::Calls());
    priority.BeforeTrain({0x378, 800, kDefaultTrainNs});
    // One second is more than the 950 ms limit, so this train is cut at tick 950 and the fake
    // kernel's charge stands at 950000 µs.
    fakert::RunFor(1'000'000);
    priority.AfterTrain({0x378, 800, TrainEnd::Complete});
    // The pause is spent at normal priority. It moves the clock but does not clear the charge, so
    // without a nap the next train would meet SIGXCPU on its first tick.
    fakert::RunFor(2'000'000);
    fakert::Thread().calls.clear();
    priority.BeforeTrain({0x378, 800, kDefaultTrainNs});
    EXPECT_EQ(fakert::Thread().policy, SCHED_FIFO);
    priority.AfterTrain({0x378, 800, TrainEnd::Complete});
    // The nap follows the switch, as only a sleep at a real-time policy clears the count. No
    // sigaction or setrlimit appears: the handler is still installed and the limit still set.
    EXPECT_EQ(fakert::Thread().calls, Then({"setscheduler SCHED_FIFO 20", "sleep 100000 ns as SCHED_FIFO"}, kRestored))
        << "the kernel counted the train cut at its limit on: a nap first";
    EXPECT_EQ(priority.LastRun()->priority, Priority::Realtime);
}

// The kernel's count of real-time time goes on from train to train until a
// nap: queued short trains nap once in many, before the train that could
// reach the limit, and none is cut; a long train after them naps first.
TEST(TrainPriority, QueuedTrainsNapOnlyWhereTheirRealTimeCouldReachTheLimit)
{
    fakert::Reset();
    realtime::CTrainPriority priority(fakert::Calls());
    // Counts the log entries that begin with "sleep"; rfind with position 0 looks at the beginning
    // only.
    const auto naps = [] {
        const Strings& calls = fakert::Thread().calls;
        return std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("sleep", 0) == 0; });
    };
    for (int queued = 0; queued < 1000; ++queued) {
        // An estimate of 50 µs is raised here because the kernel grants it directly; the rule
        // against very short trains serves to save the broker's requests.
        priority.BeforeTrain({0x378, 800, 50e3});
        fakert::RunFor(1000);  // charged a whole tick of the fake kernel, as a real one may
        priority.AfterTrain({0x378, 800, TrainEnd::Complete});
        ASSERT_EQ(priority.LastRun()->priority, Priority::Realtime) << "train " << queued;
    }
    // The trains charge 1000 ticks of 1 ms in all. Between 8 and 20 naps means one for every 50 to
    // 125 trains: often enough to stay under the limit, and far from one for each train.
    EXPECT_GE(naps(), 8) << "1000 trains of a tick each pass the 950 ms limit without naps";
    EXPECT_LE(naps(), 20);
    fakert::Thread().calls.clear();
    priority.BeforeTrain({0x378, 800, 400e6});
    // The nap is the last call before the train runs, so it comes after the switch. The train's
    // 400 ms are within the 475 ms allowed, but only if the charge left by the queue is cleared
    // first.
    EXPECT_EQ(fakert::Thread().calls.back(), "sleep 100000 ns as SCHED_FIFO");
    fakert::RunFor(400'000);
    priority.AfterTrain({0x378, 800, TrainEnd::Complete});
    EXPECT_EQ(priority.LastRun()->priority, Priority::Realtime);
    EXPECT_FALSE(fakert::Thread().killed);
}

// Queued trains, each started as soon as the one before it ended, by a
// fake clock: 'R' raised, 'y' left to normal priority for the desktop's
// turn, 'L' too long for one CPU.
TEST(TrainPriority, QueuedTrainsTakeNoMoreThanTheirShareOfRealTime)
{
    // On one CPU a raised train has to be followed by at least as much time at normal priority. A
    // 20 ms pause after a 20 ms train is enough; 15 ms is not, so the next train yields, and its
    // own running time earns the one after it a raise.
    const struct {
        const char* name;
        int cpus;
        double trainMs;
        double pauseMs;  // between one train's end and the next one's start
        int trains;
        // One letter for each train. In the last row seven raised trains take 140 ms, and an
        // eighth would make 160, above 15 % of a second. So after 14 trains, or 280 ms, 36 yield
        // for 720 ms; at 1000 ms the first raised train leaves the window and the alternation
        // resumes. A 400 ms train exceeds the 150 ms by itself, whatever the pause.
        std::string runs;
    } kCases[] = {
        {"two CPUs, 0.4 s trains back to back: the desktop keeps the other CPU", 2, 400, 0, 7, "RRRRRRR"},
        {"two CPUs, short trains back to back", 2, 20, 0, 8, "RRRRRRRR"},
        {"one CPU, short trains a second apart: each raised", 1, 20, 1000, 4, "RRRR"},
        {"one CPU, a pause as long as the train: each raised", 1, 20, 20, 4, "RRRR"},
        {"one CPU, a pause of three quarters of the train: every other raised", 1, 20, 15, 4, "RyRy"},
        {"one CPU: a long train is not raised at all", 1, 400, 5000, 2, "LL"},
        {"one CPU: short trains, 15 % of any second", 1, 20, 0, 60,
         "RyRyRyRyRyRyRy" + std::string(36, 'y') + "RyRyRyRyRy"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        fakert::Reset({.cpus = c.cpus});
        realtime::CTrainPriority priority(fakert::Calls());
        std::string runs;
        for (int train = 0; train < c.trains; ++train) {
            priority.BeforeTrain({0x378, 800, c.trainMs * 1e6});
            fakert::RunFor(static_cast<long long>(c.trainMs * 1e3));
            priority.AfterTrain({0x378, 800, TrainEnd::Complete});
            const Priority run = priority.LastRun()->priority;
            // Any other outcome becomes '?', so it shows in the compared string at its place in
            // the queue.
            runs += run == Priority::Realtime ? 'R' : run == Priority::Yielded ? 'y' : run == Priority::TooLong ? 'L' : '?';
            // The pause runs at normal priority, since AfterTrain has already put the thread back;
            // it moves the clock the shares are measured by.
            fakert::RunFor(static_cast<long long>(c.pauseMs * 1e3));
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_FALSE(fakert::Thread().killed);
    }
}

// Queued trains do not read the kernel's throttling each: it is read once,
// and again once a second has passed, when a change by sysctl counts.
TEST(TrainScheduler, TheKernelsThrottlingIsReadOnceAndAgainWhenItCanHaveChanged)
{
    fakert::Reset();
    realtime::CTrainPriority priority(fakert::Calls());
    const auto train = [&] {
        priority.BeforeTrain({0x378, 800, 50e3});
        fakert::RunFor(50);
        priority.AfterTrain({0x378, 800, TrainEnd::Complete});
        return priority.LastRun()->priority;
    };
    // Each RunFor(50) takes a whole 1 ms tick, so 300 trains last 300 ms and stay within the
    // second for which the figures hold.
    for (int queued = 0; queued < 300; ++queued) ASSERT_EQ(train(), Priority::Realtime);
    EXPECT_EQ(fakert::Thread().procReads, 2) << "the period and the runtime, once";
    // Changes the answer in the running script without a Reset, which would also set back the
    // clock and the counters.
    fakert::Scripted().runtimeUs = 0;
    EXPECT_EQ(train(), Priority::Realtime) << "within the second the figures read hold";
    fakert::RunFor(1'000'000);
    EXPECT_EQ(train(), Priority::NotPermitted) << "a second later real time's share is read anew";
    // Both files are read again, two reads more, although the new runtime of 0 alone decides the
    // answer.
    EXPECT_EQ(fakert::Thread().procReads, 4);
}

// Nor do they ask for the thread's policy and RLIMIT_RTTIME each, which only
// a neighbour changes (chrt, prlimit): a change is seen a second later.
TEST(TrainScheduler, TheThreadsPolicyAndTimeLimitAreReadOnceAndAgainWhenTheyCanHaveChanged)
{
    fakert::Reset();
    realtime::CTrainPriority priority(fakert::Calls());
    // Runs one short train, checks that it was raised, and returns a copy of its record, so that
    // the limit in force can be examined afterwards.
    const auto train = [&] {
        priority.BeforeTrain({0x378, 800, 50e3});
        EXPECT_EQ(fakert::Thread().policy, SCHED_FIFO);
        fakert::RunFor(50);
        priority.AfterTrain({0x378, 800, TrainEnd::Complete});
        EXPECT_EQ(priority.LastRun()->priority, Priority::Realtime);
        return *priority.LastRun();
    };
    for (int queued = 0; queued < 300; ++queued) train();
    EXPECT_EQ(fakert::Thread().policyReads, 1);
    EXPECT_EQ(fakert::Thread().rtTimeReads, 1);
    EXPECT_EQ(fakert::Thread().policy, SCHED_OTHER) << "each put back as it was";

    // A neighbour's prlimit and chrt --batch between trains.
    fakert::Thread().rtTime = {100000, 200000};
    // Written straight into the state, past the calls, so the scheduler gets no sign of the change
    // and can learn of it only by reading again.
    fakert::Thread().policy = SCHED_BATCH;
    EXPECT_EQ(train().limitOwner, LimitOwner::Kernel) << "within the second the figures read hold";
    fakert::RunFor(1'000'000);
    // Set a second time because the train just above put the thread back to SCHED_OTHER, the
    // policy remembered from the first read.
    fakert::Thread().policy = SCHED_BATCH;
    const realtime::TrainRun after = train();
    EXPECT_EQ(after.limitOwner, LimitOwner::Process) << "a second later the limit is read anew";
    // Half of the new 100000 µs soft limit. It is now tighter than the kernel's 950000, so the
    // process becomes the owner of the limit.
    EXPECT_EQ(after.limitNs, 50e6);
    EXPECT_EQ(fakert::Thread().policy, SCHED_BATCH) << "and the thread is put back to the policy it has now";
    EXPECT_EQ(fakert::Thread().policyReads, 2);
    EXPECT_EQ(fakert::Thread().rtTimeReads, 2);
}

// Through the broker: what it is asked and what the monitor is told, by a
// fake clock.
TEST(TrainScheduler, TheBrokersFewRequestsAreSpentWhereTheyMatterAndItsSilenceIsNotWaitedOnAgain)
{
    const struct {
        const char* name;
        realtime::BrokerAnswer answer;
        std::int64_t pauseNs;
        Priority priority;
    } kCases[] = {
        {"requests used up", {realtime::BrokerAnswer::Busy, "Device or resource busy"},
         realtime::CTrainScheduler::kBusyPauseNs, Priority::BrokerSpent},
        {"no answer", {realtime::BrokerAnswer::Silent, "org.freedesktop.DBus.Error.NoReply"},
         realtime::CTrainScheduler::kSilentPauseNs, Priority::BrokerSilent},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // EPERM closes the direct way, so every raise in this row depends on the broker.
        fakert::Reset({.raiseError = EPERM});
        fakert::CBroker broker;
        broker.answer = c.answer;
        realtime::CTrainScheduler scheduler(fakert::Calls(), &broker);
        EXPECT_EQ(scheduler.Raise(kDefaultTrainNs).Run().priority, c.priority);
        EXPECT_EQ(broker.requests, 1);

        // Until the pause is over, trains run normal at once and are told why, and when it ends.
        fakert::RunFor(c.pauseNs / 2000);
        const realtime::CRaisedTrain waiting = scheduler.Raise(kDefaultTrainNs);
        EXPECT_EQ(waiting.Run().priority, c.priority);
        EXPECT_EQ(waiting.Run().detail, c.answer.detail);
        // pauseNs is the time still to wait, not the full length: half has passed, so half is
        // left. The detail repeats the broker's first answer, as no second request was made.
        EXPECT_EQ(waiting.Run().pauseNs, c.pauseNs / 2);
        EXPECT_EQ(broker.requests, 1);

        broker.answer = {};
        // Brings the clock to the very end of the pause, where asking is allowed again. The
        // broker's answer was changed to a grant before that, so the second request succeeds.
        fakert::RunFor(c.pauseNs / 2000);
        const realtime::CRaisedTrain after = scheduler.Raise(kDefaultTrainNs);
        EXPECT_EQ(after.Run().priority, Priority::Realtime);
        EXPECT_EQ(broker.requests, 2);
    }

    SCOPED_TRACE("a broker that cannot be reached is not asked for its limits on every train");
    fakert::Reset({.raiseError = EPERM});
    fakert::CBroker broker;
    broker.limits = std::nullopt;
    realtime::CTrainScheduler scheduler(fakert::Calls(), &broker);
    // Three raises only a millisecond apart: the failed question about the limits is remembered
    // between them, while each train is still told NotPermitted.
    for (int train = 0; train < 3; ++train) {
        EXPECT_EQ(scheduler.Raise(kDefaultTrainNs).Run().priority, Priority::NotPermitted);
        fakert::RunFor(1000);
    }
    EXPECT_EQ(std::count(fakert::Thread().calls.begin(), fakert::Thread().calls.end(), "broker limits"), 1);
}

}  // namespace
