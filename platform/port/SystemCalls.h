#pragma once

#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace port {

// The kernel calls the hardware backends make, as one seam: tests put fakes
// here to make any call fail with any errno. Failures set errno and return
// -1, as the real calls do.
struct SystemCalls {
    int (*open)(const char* path, int flags);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* status);
    int (*ioctl)(int fd, unsigned long request, void* argument);
    int (*ioperm)(unsigned long from, unsigned long count, int turnOn);
    void (*outb)(std::uint8_t value, std::uint16_t address);
};

// The real kernel. Without x86 port I/O, ioperm fails with ENOSYS.
const SystemCalls& KernelCalls();

// The calls that learn and give up the rights a process holds beyond its
// user's, as a seam of their own: tests fake a set-user-ID start.
struct RightsCalls {
    unsigned long (*getauxval)(unsigned long type);
    int (*setresgid)(gid_t real, gid_t effective, gid_t saved);
    int (*setresuid)(uid_t real, uid_t effective, uid_t saved);
    int (*capset)(void* header, const void* data);  // the raw system call
    int (*prctl)(int option, unsigned long argument);
};

const RightsCalls& KernelRights();

#if defined(__x86_64__) || defined(__i386__)
inline constexpr bool kHasPortIo = true;
#else
inline constexpr bool kHasPortIo = false;
#endif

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
