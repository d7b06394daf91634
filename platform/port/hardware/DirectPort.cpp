#include "platform/port/hardware/DirectPort.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>

#include "platform/port/PortConstants.h"

namespace port {
namespace {

// Readable by all: a program of another user with the same rights takes the same lock.
constexpr mode_t kLockFileMode = 0644;

// The folder takes no file of ours: the next one may.
bool FolderRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR;
}

// The lock's descriptor, or -1 with failure set. A folder that cannot take
// the file is passed over for the next, and fallback tells why.
int TakeLock(std::uint16_t base, const SystemCalls& calls, OpenFailure& failure, std::string& file,
             std::string& fallback)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s0x%x.lock", kLockFilePrefix, static_cast<unsigned>(base));
    for (std::size_t index = 0; index < kLockFolders.size(); ++index) {
        file = std::string(kLockFolders[index]) + "/" + name;
        // Never through a link (the folders are shared), and an existing file
        // is opened without O_CREAT, which a shared folder may refuse for a
        // file of another user.
        int fd = calls.open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
        bool folderRefuses = fd < 0 && errno == ENOTDIR;
        if (fd < 0 && errno == ENOENT) {
            fd = calls.open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
            // Made by another program in between.
            if (fd < 0 && errno == EEXIST) fd = calls.open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
            folderRefuses = fd < 0 && FolderRefuses(errno);
        }
        if (fd < 0) {
            const CallError error{SystemCall::LockOpen, errno};
            if (folderRefuses && index + 1 < kLockFolders.size()) {
                if (fallback.empty()) fallback = DescribeFailure(error, file);
                continue;
            }
            failure = {error, file, {}};
            return -1;
        }
        if (calls.flock(fd, LOCK_EX | LOCK_NB) < 0) {
            failure = {{SystemCall::Lock, errno}, file, {}};
            calls.close(fd);
            return -1;
        }
        return fd;
    }
    return -1;
}

}  // namespace

std::unique_ptr<CDirectPort> CDirectPort::Open(std::uint16_t base, const SystemCalls& calls, OpenFailure& failure,
                                               std::unique_ptr<CHardwarePort> kernelClaim)
{
    std::string file;
    std::string fallback;
    const int lock = TakeLock(base, calls, failure, file, fallback);
    if (lock < 0) return nullptr;
    if (calls.ioperm(base, kRegisterSpan, 1) < 0) {
        failure.call = {SystemCall::Ioperm, errno};
        calls.close(lock);
        return nullptr;
    }
    return std::unique_ptr<CDirectPort>(new CDirectPort(base, calls, lock, std::move(file), std::move(fallback),
                                                       std::move(kernelClaim)));
}

CDirectPort::CDirectPort(std::uint16_t base, const SystemCalls& calls, int lock, std::string lockFile,
                         std::string fallback, std::unique_ptr<CHardwarePort> kernelClaim)
    : m_nBase(base)
    , m_calls(calls)
    , m_nLock(lock)
    , m_lockFile(std::move(lockFile))
    , m_lockFallback(std::move(fallback))
    , m_pKernelClaim(std::move(kernelClaim))
{
}

CDirectPort::~CDirectPort()
{
    m_calls.close(m_nLock);
}

}  // namespace port
