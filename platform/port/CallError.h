#pragma once

#include <string>

namespace port {

// DeviceCheck fails with ENODEV when a path is no ppdev device.
enum class SystemCall { Open, DeviceCheck, GetModes, Claim, WriteData, Ioperm };

// A call as the user reads it: "open", "ioctl PPCLAIM", ...
const char* CallName(SystemCall call);

struct CallError {
    SystemCall call = SystemCall::Open;
    int error = 0;  // errno; 0 when the call succeeded

    explicit operator bool() const { return error != 0; }
};

// "open /dev/parport0: Permission denied"
std::string DescribeFailure(const CallError& failure, const std::string& thing);

}  // namespace port
