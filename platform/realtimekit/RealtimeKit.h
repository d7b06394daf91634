#pragma once

#include <optional>

#include "platform/realtime/RealtimeBroker.h"

namespace realtime {

// RealtimeKit (org.freedesktop.RealtimeKit1) on the system bus, asked
// synchronously between trains. Its limits are asked once they are known.
class CRealtimeKit : public CRealtimeBroker {
public:
    std::optional<BrokerLimits> Limits(std::string& error) override;
    BrokerAnswer MakeThreadRealtime(pid_t thread, int level) override;

private:
    std::optional<BrokerLimits> m_limits;
};

}  // namespace realtime
