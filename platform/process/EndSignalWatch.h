#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace process {

// Outside a train, an end signal is seen by the event loop: `ended` runs
// there once the pipe CatchEndSignals made turns readable.
class CEndSignalWatch {
public:
    CEndSignalWatch(int pipe, std::function<void()> ended);
    ~CEndSignalWatch();
    CEndSignalWatch(const CEndSignalWatch&) = delete;
    CEndSignalWatch& operator=(const CEndSignalWatch&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};

}  // namespace process
