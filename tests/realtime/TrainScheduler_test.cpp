// Whether a train runs in real time, and that its thread is put back after
// it: every kernel answer and every broker answer comes from a fake, so the
// test process itself never changes its policy.

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstddef>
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

constexpr double kDefaultTrainNs = 47e6;  // 800 edges of about 59 µs

const Strings kRestored = {"sleep 100000 ns as SCHED_FIFO", "setscheduler SCHED_OTHER 0"};

Strings Then(Strings calls, const Strings& more)
{
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

TEST(TrainScheduler, RaisesATrainOnlyWhereItIsGrantedAndFitsAndPutsItBackAfter)
{
    const std::optional<realtime::BrokerLimits> kNoBroker;
    const realtime::BrokerLimits kRtkit{20, 200000};
    const struct {
        const char* name;
        fakert::Script script;
        bool broker;
        std::optional<realtime::BrokerLimits> limits;
        const char* refusal;
        double expectedNs;
        Priority priority;
        int levelDuring;  // the thread's priority inside the train; 0 at normal priority
        Strings calls;    // raising, then putting back
        std::string detail;
    } kCases[] = {
        {"a privileged process: SCHED_FIFO, its time bounded by the throttling", {}, false, kNoBroker, "",
         kDefaultTrainNs, Priority::Realtime, 20,
         Then({"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"}, kRestored), ""},
        {"RLIMIT_RTPRIO from a limits file caps the priority", {.rtPrio = {10, 10}}, false, kNoBroker, "",
         kDefaultTrainNs, Priority::Realtime, 10,
         Then({"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 10"}, kRestored), ""},
        {"a stricter RLIMIT_RTTIME is kept", {.rtTime = {100000, 200000}}, false, kNoBroker, "", 40e6,
         Priority::Realtime, 20, Then({"sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"}, kRestored), ""},
        {"throttling off: the train keeps to 95 % of the period all the same",
         {.runtimeUs = -1, .periodUs = 2000000}, false, kNoBroker, "", kDefaultTrainNs, Priority::Realtime, 20,
         Then({"setrlimit RTTIME 1900000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"}, kRestored), ""},
        {"longer than half of what the throttling allows in one go", {}, false, kNoBroker, "", 476e6,
         Priority::TooLong, 0, {}, ""},
        {"longer than half of the process's RLIMIT_RTTIME", {.rtTime = {100000, 200000}}, false, kNoBroker, "",
         60e6, Priority::TooLong, 0, {}, ""},
        {"an unknown length is too long", {}, false, kNoBroker, "", std::nan(""), Priority::TooLong, 0, {}, ""},
        {"the kernel gives real time no share", {.runtimeUs = 0}, false, kNoBroker, "", kDefaultTrainNs,
         Priority::NotPermitted, 0, {}, "sched_rt_runtime_us = 0"},
        {"no right and no broker", {.raiseError = EPERM}, false, kNoBroker, "", kDefaultTrainNs,
         Priority::NotPermitted, 0, {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"},
         ""},
        {"the broker grants within its RLIMIT_RTTIME; its flag stays on the way back", {.raiseError = EPERM}, true,
         kRtkit, "", kDefaultTrainNs, Priority::Realtime, 20,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits",
          "setrlimit RTTIME 200000 200000", "broker MakeThreadRealtime 4242 20",
          "sleep 100000 ns as SCHED_RR|RESET_ON_FORK", "setscheduler SCHED_OTHER 0",
          "setscheduler SCHED_OTHER|RESET_ON_FORK 0"},
         ""},
        {"a broker whose maximum is below our level is asked for its maximum", {.raiseError = EPERM}, true,
         realtime::BrokerLimits{5, 200000}, "", kDefaultTrainNs, Priority::Realtime, 5,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits",
          "setrlimit RTTIME 200000 200000", "broker MakeThreadRealtime 4242 5",
          "sleep 100000 ns as SCHED_RR|RESET_ON_FORK", "setscheduler SCHED_OTHER 0",
          "setscheduler SCHED_OTHER|RESET_ON_FORK 0"},
         ""},
        {"longer than half of the broker's limit: it is not asked", {.raiseError = EPERM}, true, kRtkit, "", 150e6,
         Priority::TooLong, 0,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits"}, ""},
        {"the broker refuses", {.raiseError = EPERM}, true, kRtkit, "org.freedesktop.DBus.Error.AccessDenied: Operation not permitted",
         kDefaultTrainNs, Priority::Refused, 0,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits",
          "setrlimit RTTIME 200000 200000", "broker MakeThreadRealtime 4242 20"},
         "org.freedesktop.DBus.Error.AccessDenied: Operation not permitted"},
        {"no broker on the bus", {.raiseError = EPERM}, true, std::nullopt, "", kDefaultTrainNs,
         Priority::NotPermitted, 0,
         {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20", "broker limits"},
         "org.freedesktop.DBus.Error.ServiceUnknown"},
        {"the kernel refuses for another reason", {.raiseError = EINVAL}, true, kRtkit, "", kDefaultTrainNs,
         Priority::Failed, 0, {"setrlimit RTTIME 950000 inf", "sigaction SIGXCPU", "setscheduler SCHED_FIFO 20"}, ""},
        {"RLIMIT_RTTIME cannot be bounded: no real time without it", {.setLimitError = EPERM}, false, kNoBroker, "",
         kDefaultTrainNs, Priority::Failed, 0, {"setrlimit RTTIME 950000 inf"}, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        fakert::Reset(c.script);
        fakert::CBroker broker;
        broker.limits = c.limits;
        broker.refusal = c.refusal;
        realtime::CTrainPriority priority(fakert::Calls(), c.broker ? &broker : nullptr);
        priority.BeforeTrain({0x378, 800, c.expectedNs});
        EXPECT_EQ(fakert::Thread().level, c.levelDuring);
        priority.AfterTrain({0x378, 800, TrainEnd::Complete});
        EXPECT_EQ(fakert::Thread().calls, c.calls);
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
        double limitNs;
        LimitOwner owner;
    } kCases[] = {
        {{}, false, 500e6, 475e6, LimitOwner::Kernel},
        {{.rtTime = {300000, RLIM_INFINITY}}, false, 200e6, 150e6, LimitOwner::Process},
        {{.raiseError = EPERM}, true, 150e6, 100e6, LimitOwner::Broker},
    };
    for (const auto& c : kCases) {
        fakert::Reset(c.script);
        fakert::CBroker broker;
        realtime::CTrainScheduler scheduler(fakert::Calls(), c.broker ? &broker : nullptr);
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
    port::Router().StartOver(port::ParsePortSettings(nullptr, nullptr, nullptr), fake::Calls(), proc.Root());
    fake::ResetKernel({.writeError = EIO, .goodWrites = 300});
    ReportCapture reports;
    fakert::Reset();
    std::vector<std::size_t> writesAtSwitch;
    fakert::Thread().onSetScheduler = [&] { writesAtSwitch.push_back(fake::Recorded().dataWrites.size()); };
    realtime::CTrainScheduler scheduler(fakert::Calls());
    CAxisJogger jogger;
    jogger.SelectPort(0);
    jogger.SetLoopCount(0);
    {
        const realtime::CRaisedTrain train = scheduler.Raise(kDefaultTrainNs);
        jogger.Jog(JogAxis::X, JogDirection::Plus);
        EXPECT_EQ(fakert::Thread().policy, SCHED_FIFO) << "the failure alone lowers nothing";
    }
    EXPECT_EQ(writesAtSwitch, (std::vector<std::size_t>{0, 300}));
    EXPECT_EQ(fakert::Thread().policy, SCHED_OTHER);
    EXPECT_EQ(reports.Texts().size(), 1u);
    EXPECT_EQ(port::Router().Describe(0x378).backend, port::Backend::Simulated);
}

TEST(TrainScheduler, ATrainThatOverrunsItsTimeLimitGoesOnAtNormalPriorityAndIsToldSo)
{
    fakert::Reset();
    realtime::CTrainPriority priority(fakert::Calls());
    priority.BeforeTrain({0x378, 800, kDefaultTrainNs});
    ASSERT_NE(fakert::Thread().handler, nullptr);
    fakert::Thread().handler(SIGXCPU);  // as the kernel sends it at the soft limit
    EXPECT_EQ(fakert::Thread().policy, SCHED_OTHER);
    EXPECT_EQ(fakert::Thread().calls.back(), "setscheduler train SCHED_OTHER 0") << "the train's thread, by id";
    priority.AfterTrain({0x378, 800, TrainEnd::Complete});
    EXPECT_EQ(priority.LastRun()->priority, Priority::Cut);

    // Installed once; the next train starts afresh.
    fakert::Thread().calls.clear();
    priority.BeforeTrain({0x378, 800, kDefaultTrainNs});
    EXPECT_EQ(fakert::Thread().policy, SCHED_FIFO);
    priority.AfterTrain({0x378, 800, TrainEnd::Complete});
    EXPECT_EQ(fakert::Thread().calls, Then({"setscheduler SCHED_FIFO 20"}, kRestored));
    EXPECT_EQ(priority.LastRun()->priority, Priority::Realtime);
}

}  // namespace
