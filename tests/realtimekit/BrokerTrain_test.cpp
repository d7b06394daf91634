// One train raised through the broker and put back, read back from the
// kernel. Unlike the scheduler's own tests this thread really runs in real
// time, for one short train: run it as an ordinary user beside a broker
// (ctest's broker_train starts one through tools/rtkit-bus.sh).

#include <cstdint>

#include <sched.h>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "jog/AxisJogger.h"
#include "jog/StepTiming.h"
#include "platform/port/PortRouter.h"
#include "platform/realtime/TrainScheduler.h"
#include "platform/realtimekit/RealtimeKit.h"

namespace {

constexpr std::uint16_t kLpt1 = 0x378;

int PlainPolicy() { return sched_getscheduler(0) & ~SCHED_RESET_ON_FORK; }

TEST(BrokerTrain, RunsInRealTimeThroughTheBrokerAndGoesBack)
{
    realtime::CRealtimeKit broker;
    std::string error;
    ASSERT_TRUE(broker.Limits(error)) << "no broker is reachable: " << error;

    const port::CInstalledRouter router(port::ParsePortSettings("sim", nullptr, nullptr), port::KernelCalls(), "/nonexistent");
    CAxisJogger jogger;
    jogger.SelectPort(0);
    // Long enough to be worth a request to the scheduler.
    const double expectedNs = 2 * realtime::CTrainScheduler::kWorthAskingNs;
    jogger.SetLoopCount(static_cast<std::uint32_t>(expectedNs / (2 * CAxisJogger::kStepsPerJog) / MeasureNanosecondsPerPass()));

    realtime::CTrainScheduler scheduler(realtime::KernelRealtime(), &broker);
    {
        const realtime::CRaisedTrain train = scheduler.Raise(expectedNs);
        const realtime::TrainRun& run = train.Run();
        ASSERT_EQ(run.priority, realtime::Priority::Realtime) << run.detail;
        ASSERT_TRUE(run.byBroker) << "raised without the broker: run this as a user who may not raise itself";
        EXPECT_EQ(run.policy, SCHED_RR);
        EXPECT_EQ(PlainPolicy(), SCHED_RR);
        sched_param param{};
        ASSERT_EQ(sched_getparam(0, &param), 0);
        EXPECT_EQ(param.sched_priority, run.level);
        jogger.Jog(JogAxis::X, JogDirection::Plus);
        EXPECT_EQ(PlainPolicy(), SCHED_RR) << "lowered before the train's end";
    }
    EXPECT_EQ(PlainPolicy(), SCHED_OTHER);
    EXPECT_EQ(port::Router().Record(kLpt1)->Log().Total(), static_cast<std::uint64_t>(2 * CAxisJogger::kStepsPerJog));
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Qt's D-Bus, which asks the broker, wants an application object.
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
