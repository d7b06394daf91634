/*
 * Keeps one program-wide priority hook and applies it for the lifetime of a scope object.
 */
#include "ui/TrainPriority.h"

#include <utility>

namespace {
TrainPriority& Priority()
{
    static TrainPriority priority;
    return priority;
}
}  // namespace

void SetTrainPriority(TrainPriority priority) { Priority() = std::move(priority); }
const TrainPriority& GetTrainPriority() { return Priority(); }

CTrainPriorityScope::CTrainPriorityScope(double expectedNs)
{
    // With no hook installed m_restore stays empty, and the destructor does nothing.
    if (const TrainPriority& priority = GetTrainPriority()) m_restore = priority(expectedNs);
}

CTrainPriorityScope::~CTrainPriorityScope()
{
    if (m_restore) m_restore();
}
