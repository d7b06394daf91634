#pragma once

#include <cstdint>

#include <sys/stat.h>

#include "platform/port/hardware/CallError.h"

namespace port {

// The kernel calls the hardware backends make, as one seam: tests put fakes
// here to make any call fail with any errno. Failures set errno and return
// -1, as the real calls do.
struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* status);
    int (*ioctl)(int fd, unsigned long request, void* argument);
    int (*ioperm)(unsigned long from, unsigned long count, int turnOn);
    void (*outb)(std::uint8_t value, std::uint16_t address);
    int (*flock)(int fd, int operation);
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

}  // namespace port
