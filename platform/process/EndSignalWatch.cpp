/*
 * Calls the given function from the Qt event loop when the pipe becomes readable, for as long as
 * the watch lives.
 */
#include "platform/process/EndSignalWatch.h"

#include <utility>

#include <QSocketNotifier>

namespace process {

CEndSignalWatch::CEndSignalWatch(int pipe, std::function<void()> ended)
    : m_pNotifier(std::make_unique<QSocketNotifier>(pipe, QSocketNotifier::Read))
{
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [ended = std::move(ended)] { ended(); });
}

// Defined here because unique_ptr needs the complete QSocketNotifier to delete it.
CEndSignalWatch::~CEndSignalWatch() = default;

}  // namespace process
