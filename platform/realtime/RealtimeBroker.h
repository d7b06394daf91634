#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace realtime {

// What the desktop's real-time broker grants at most.
struct BrokerLimits {
    int maxLevel = 0;              // highest real-time priority
    long long rtTimeUsecMax = 0;   // the largest RLIMIT_RTTIME it accepts
};

// A broker that makes a thread real-time for a process without the right
// to do so itself (RealtimeKit on the system bus).
class CRealtimeBroker {
public:
    virtual ~CRealtimeBroker() = default;
    // nullopt, with the reason in `error`, when it cannot be asked.
    virtual std::optional<BrokerLimits> Limits(std::string& error) = 0;
    // Empty when the thread runs real-time now; else why not.
    virtual std::string MakeThreadRealtime(pid_t thread, int level) = 0;
};

}  // namespace realtime
