/*
 * Puts failed system calls into words for the user and for a report. A CallError pairs the call
 * with its errno; the call gets its name from a switch, the errno its German words and symbolic
 * name from one table. An errno that the table lacks still yields a message, built from its
 * number.
 */
#include "platform/port/hardware/CallError.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace port {

const char* CallName(SystemCall call)
{
    // Without a default label, a compiler that checks switches over enums can point out an
    // enumerator that has no name here.
    switch (call) {
    case SystemCall::Open: return "open";
    case SystemCall::DeviceCheck: return "fstat";
    case SystemCall::GetModes: return "ioctl PPGETMODES";
    case SystemCall::Claim: return "ioctl PPCLAIM";
    case SystemCall::WriteData: return "ioctl PPWDATA";
    case SystemCall::Ioperm: return "ioperm";
    case SystemCall::LockOpen: return "open";
    case SystemCall::Lock: return "flock";
    }
    return "?";
}

// Both the call and the errno must match: EBUSY from any call but the claim does not count as a
// port in use. The claim's EBUSY covers a holder seen beforehand as well as a wait that ran out.
bool OpenFailure::InUse() const
{
    return (call.call == SystemCall::Claim && call.error == EBUSY)
        || (call.call == SystemCall::Lock && call.error == EWOULDBLOCK);
}

namespace {

struct ErrorWords {
    int error;
    const char* name;    // as errno.h has it, for a report
    const char* german;  // what a German window says first
};

// The errors the port's calls give; any other goes by its number.
constexpr ErrorWords kErrors[] = {
    {EACCES, "EACCES", "keine Berechtigung"},
    {EPERM, "EPERM", "nicht erlaubt"},
    {ENOENT, "ENOENT", "nicht vorhanden"},
    {ENODEV, "ENODEV", "kein solches Gerät"},
    {ENXIO, "ENXIO", "kein solches Gerät oder keine solche Adresse"},
    {EBUSY, "EBUSY", "belegt"},
    {EIO, "EIO", "Ein-/Ausgabefehler"},
    {ENOSYS, "ENOSYS", "vom Kernel nicht unterstützt"},
    {ELOOP, "ELOOP", "zu viele symbolische Links"},
    {EWOULDBLOCK, "EWOULDBLOCK", "belegt, ohne zu warten"},
    {EINVAL, "EINVAL", "ungültiges Argument"},
    {EROFS, "EROFS", "Dateisystem nur lesbar"},
    {ENOSPC, "ENOSPC", "kein Platz mehr auf dem Gerät"},
    {EINTR, "EINTR", "unterbrochen"},
    {ENOTTY, "ENOTTY", "ungeeigneter ioctl für das Gerät"},
    {ENOMEM, "ENOMEM", "kein Speicher mehr"},
    {EMFILE, "EMFILE", "zu viele offene Dateien"},
    {ENOTDIR, "ENOTDIR", "kein Ordner"},
    {ESRCH, "ESRCH", "kein solcher Prozess"},
};

// The result points into the static table, so it stays valid; nullptr means that the errno is not
// listed.
const ErrorWords* Find(int error)
{
    for (const ErrorWords& words : kErrors) {
        if (words.error == error) return &words;
    }
    return nullptr;
}

}  // namespace

// With Ioperm, EPERM and the thing "0x378" this gives "nicht erlaubt: ioperm 0x378, EPERM". For an
// unlisted errno the system's own text stands in place of the symbolic name.
std::string DescribeFailure(const CallError& failure, const std::string& thing)
{
    const std::string call = std::string(CallName(failure.call)) + " " + thing;
    if (const ErrorWords* words = Find(failure.error)) return std::string(words->german) + ": " + call + ", " + words->name;
    return "Systemfehler " + std::to_string(failure.error) + ": " + call + ", " + std::strerror(failure.error);
}

std::string GermanError(int error)
{
    if (const ErrorWords* words = Find(error)) return std::string(words->german) + ", " + words->name;
    return "Systemfehler " + std::to_string(error);
}

}  // namespace port
