#pragma once

#include <filesystem>

#include <sys/types.h>

namespace scope {

// Why OpenWithoutForeignLink refused a path it could have opened.
struct OpenRefusal {
    std::filesystem::path foreignLink;  // another user's link in a shared folder
    bool device = false;                // a device that text could harm
};

// Text is harmless on a terminal and on null, zero and full. Any other
// character device may act on what it is given: /dev/port writes it to the
// I/O ports, from the interrupt and DMA controllers up to the reset register.
bool HarmlessDevice(dev_t device);

// Opens path one name at a time and follows each symbolic link met itself,
// as the kernel's protected-symlinks rule would whatever the system sets: in
// a folder that everyone may write to and only owners may delete from, only
// a link of the user's own or of the folder's owner, whether it names a
// folder on the way or the file at the end. Another user could plant one
// there that points at a file of ours. What is checked is what is followed:
// each link is read through the descriptor it was checked by. Links of proc
// (/dev/stdout's /proc/self/fd/1) name no path and lie in no shared folder:
// the kernel follows those. A device that text could harm is not opened.
// The descriptor, or -1 with errno, and refusal set where it says why.
int OpenWithoutForeignLink(const std::filesystem::path& path, int flags, mode_t mode, OpenRefusal& refusal);

}  // namespace scope
