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

// What the broker said to a request for real time.
struct BrokerAnswer {
    enum Kind {
        Granted,
        Refused,
        Busy,    // its requests are used up for now (RealtimeKit: so many per user in a burst)
        Silent,  // no answer within the time-out
    };
    Kind kind = Granted;
    std::string detail;  // its words, where it refused
};

// A broker that makes a thread real-time for a process without the right
// to do so itself (RealtimeKit on the system bus).
class CRealtimeBroker {
public:
    virtual ~CRealtimeBroker() = default;
    // nullopt, with the reason in `error`, when it cannot be asked.
    virtual std::optional<BrokerLimits> Limits(std::string& error) = 0;
    virtual BrokerAnswer MakeThreadRealtime(pid_t thread, int level) = 0;
};

}  // namespace realtime
