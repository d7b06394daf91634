#pragma once

#include <functional>

// Raises the thread for a train expected to take `expectedNs` where the
// system allows it, and returns what puts it back. The program's start-up
// installs it; without one a train runs at the priority the dialog has.
using TrainPriority = std::function<std::function<void()>(double expectedNs)>;

void SetTrainPriority(TrainPriority priority);
const TrainPriority& GetTrainPriority();

// The priority for one train, put back when it ends, however it ends.
class CTrainPriorityScope {
public:
    explicit CTrainPriorityScope(double expectedNs);
    ~CTrainPriorityScope();
    CTrainPriorityScope(const CTrainPriorityScope&) = delete;
    CTrainPriorityScope& operator=(const CTrainPriorityScope&) = delete;

private:
    std::function<void()> m_restore;
};
