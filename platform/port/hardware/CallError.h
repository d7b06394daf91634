#pragma once

#include <string>

namespace port {

// DeviceCheck fails with ENODEV when a path is no ppdev device. A claim that
// outlasts its patience fails with EBUSY. LockOpen and Lock are the open and
// flock of a direct port's lock file.
enum class SystemCall { Open, DeviceCheck, GetModes, Claim, WriteData, Ioperm, LockOpen, Lock };

// A call as the user reads it: "open", "ioctl PPCLAIM", ...
const char* CallName(SystemCall call);

struct CallError {
    SystemCall call = SystemCall::Open;
    int error = 0;  // errno; 0 when the call succeeded

    explicit operator bool() const { return error != 0; }
};

// German words first, then the call, the file and the error's name for a
// report: "keine Berechtigung: open /dev/parport0, EACCES".
std::string DescribeFailure(const CallError& failure, const std::string& thing);

// An errno as a German window says it, its name kept for a report:
// "ungültiges Argument, EINVAL"; one the table lacks, "Systemfehler 5".
std::string GermanError(int error);

// Why a port was not opened: the call that failed, and the lock file when
// the call was on it. A port that another program holds fails its claim with
// EBUSY or its lock with EWOULDBLOCK; holder then names what holds it, when
// the kernel says so ("ppdev0" for a program, "lp0" for the printer driver).
struct OpenFailure {
    CallError call;
    std::string lockFile;
    std::string holder;

    explicit operator bool() const { return bool(call); }
    bool InUse() const;
};

}  // namespace port
