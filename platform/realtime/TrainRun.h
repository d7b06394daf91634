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
    Yielded,       // the trains before it took their share of real time: the desktop's turn
    TooShort,      // over before it would be preempted: no broker request spent on it
    BrokerSpent,   // the broker's requests are used up for a few seconds
    BrokerSilent,  // the broker did not answer; asked again only after a while
    Unchanged,     // the broker said yes, but the thread still runs at normal priority
};

// Whose limit made a train too long.
enum class LimitOwner { Kernel, Process, Broker, OneCpu };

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
    double pauseNs = 0;       // BrokerSpent, BrokerSilent: until the broker is asked again
};

}  // namespace realtime
