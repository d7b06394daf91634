/*
 * Fills the two tables of function pointers with the real kernel calls. Each table is built on
 * first use and lives until the program ends, so callers may keep the reference.
 */
#include "platform/port/hardware/SystemCalls.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

namespace port {

const SystemCalls& KernelCalls()
{
    // The entries are matched to the struct's fields by position, so both must keep the same
    // order. The lambdas give variadic calls such as open and ioctl the fixed signature a pointer
    // needs.
    static const SystemCalls calls{
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](int fd) { return ::close(fd); },
        [](int fd, struct stat* status) { return ::fstat(fd, status); },
        [](int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); },
#if defined(__x86_64__) || defined(__i386__)
        [](unsigned long from, unsigned long count, int turnOn) { return ::ioperm(from, count, turnOn); },
        [](std::uint8_t value, std::uint16_t address) { ::outb(value, address); },
#else
        [](unsigned long, unsigned long, int) {
            // Callers read errno after -1. CDirectPort::Open gives up on this failure, so no port
            // exists whose Write would reach the empty outb below.
            errno = ENOSYS;
            return -1;
        },
        [](std::uint8_t, std::uint16_t) {},
#endif
        [](int fd, int operation) { return ::flock(fd, operation); },
    };
    return calls;
}

const RightsCalls& KernelRights()
{
    // The group and user entries have interchangeable types: swapped, they would still compile.
    // glibc applies those two to all threads, while the raw capset changes only the calling one.
    static const RightsCalls calls{
        [](unsigned long type) { return ::getauxval(type); },
        [](gid_t real, gid_t effective, gid_t saved) { return ::setresgid(real, effective, saved); },
        [](uid_t real, uid_t effective, uid_t saved) { return ::setresuid(real, effective, saved); },
        [](void* header, const void* data) { return static_cast<int>(::syscall(SYS_capset, header, data)); },
        [](int option, unsigned long argument) { return ::prctl(option, argument, 0UL, 0UL, 0UL); },
    };
    return calls;
}

}  // namespace port
