#pragma once

// What the port layer knows of Linux and of the PC parallel port: the only
// place for these paths and numbers.

#include <array>
#include <cstdint>

namespace port {

// The kernel lists its parallel ports below the proc root, one folder per
// port, each with a file of two decimal numbers: "888\t1912".
inline constexpr const char* kProcRoot = "/proc";
inline constexpr const char* kParportProcDir = "sys/dev/parport";
inline constexpr const char* kParportProcPrefix = "parport";
inline constexpr const char* kBaseAddrFile = "base-addr";

// The kernel's list of claimed I/O ranges, below the proc root. Only a
// process that may administer the system sees its addresses; to others
// every range reads 0000-0000.
inline constexpr const char* kIoPortsFile = "ioports";

// ppdev names port N /dev/parportN, a character device of this major number.
inline constexpr const char* kPpdevPrefix = "/dev/parport";
inline constexpr unsigned kPpdevMajor = 99;

// A descriptor's own file, opened again through proc: the same inode, whatever its path names now.
inline constexpr const char* kOwnFdDir = "/proc/self/fd/";

// Data, status and control register: the span one port occupies from its base.
inline constexpr unsigned long kRegisterSpan = 3;

// ioperm and outb reach 16-bit I/O addresses; the span must fit above the base.
inline constexpr unsigned long kHighestBase = 0xFFFF - (kRegisterSpan - 1);
// Below it sit the mainboard's own chips (interrupt and DMA controllers,
// timers, keyboard controller, reset and A20 gate): never a parallel port.
inline constexpr unsigned long kLowestBase = 0x100;

// Where a PC puts a parallel port of its own: the monochrome card's, LPT 1 and LPT 2.
inline constexpr std::array<std::uint16_t, 3> kLegacyBases = {0x3BC, 0x378, 0x278};

}  // namespace port
