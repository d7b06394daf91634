/*
 * Holds one optional run for the whole process, empty until the first set; reading it returns a
 * copy.
 */
#include "platform/realtime/TrainRun.h"

namespace realtime {
namespace {
std::optional<TrainRun>& Last()
{
    static std::optional<TrainRun> last;
    return last;
}
}  // namespace

void SetLastTrainRun(const TrainRun& run) { Last() = run; }
std::optional<TrainRun> LastTrainRun() { return Last(); }
void ForgetLastTrainRun() { Last().reset(); }

}  // namespace realtime
