#pragma once

#include <optional>
#include <string>

namespace realtime {

// How a train ran: in real time, or at normal priority and why.
enum class Priority {
    Realtime,
    NotPermitted,  // neither the process's rights nor a broker
    TooLong,       // its expected length exceeds what a real-time train may take in one go
    Refused,       // the broker said no
    Failed,        // the kernel refused the switch for another reason
    Cut,           // raised, but lowered part-way at the real-time time limit
};

// Whose limit made a train too long.
enum class LimitOwner { Kernel, Process, Broker };

struct TrainRun {
    Priority priority = Priority::NotPermitted;
    int policy = 0;           // SCHED_FIFO or SCHED_RR, when raised
    int level = 0;            // its priority
    bool byBroker = false;    // the broker was asked
    double expectedNs = 0;
    double limitNs = 0;       // TooLong: the longest train that is raised
    LimitOwner limitOwner = LimitOwner::Kernel;
    int error = 0;            // Failed: errno
    std::string detail;       // what the broker said, where it was asked
};

}  // namespace realtime
