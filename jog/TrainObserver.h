#pragma once

#include <cstdint>
#include <optional>

// A train as those around the engine see it. The dialog is the one place
// that knows when a train starts and ends; it tells one observer, and the
// priority, the record, the trace and the monitor all learn it there.

struct TrainStart {
    std::uint16_t port = 0;
    int writes = 0;           // the train will write
    double expectedNs = 0;    // its length at the measured speed
};

enum class TrainEnd {
    Complete,   // every write went out
    Cut,        // the process is being ended: the train stopped part-way
};

struct TrainOutcome {
    std::uint16_t port = 0;
    int writes = 0;   // that went out
    TrainEnd end = TrainEnd::Complete;
};

class TrainObserver {
public:
    virtual ~TrainObserver() = default;

    // Just before the train's first write.
    virtual void BeforeTrain(const TrainStart& train) = 0;
    // Just after its last write.
    virtual void AfterTrain(const TrainOutcome& train) = 0;

    // Asked after AfterTrain, and never changing what the observer knows:
    // the median spacing of the train's edges in nanoseconds, where the
    // observer keeps a record of them.
    virtual std::optional<double> MedianEdgeNs(const TrainOutcome& /*train*/) const { return std::nullopt; }
};
