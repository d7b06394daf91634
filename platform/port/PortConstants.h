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

// The kernel's PCI functions beside the proc root ("/sys" beside "/proc"),
// each with its class code: "0x070101".
inline constexpr const char* kPciDevicesDir = "sys/bus/pci/devices";
inline constexpr const char* kPciClassFile = "class";

// ppdev names port N /dev/parportN, a character device of this major number.
inline constexpr const char* kPpdevPrefix = "/dev/parport";
inline constexpr unsigned kPpdevMajor = 99;

// Each port's entry for the device that holds it now, below its folder: "none",
// "ppdev0" for a program through /dev/parport0, "lp0" for the printer driver.
inline constexpr const char* kActiveDeviceFile = "devices/active";

// How long a claim may wait for a port that the kernel's list showed free: long
// enough for a driver's short job, short because ppdev holds one lock over every
// port's calls while a claim waits, so a program that holds a port cannot write
// it meanwhile.
inline constexpr int kClaimPatienceMs = 100;

// One writer per direct I/O address across processes: a file per address,
// locked for the port's life, in the first of these folders where it can be
// made. /tmp only where the system's lock folder takes no files of ours.
inline constexpr std::array<const char*, 2> kLockFolders = {"/run/lock", "/tmp"};
inline constexpr const char* kLockFilePrefix = "achsprobe-port-";  // then "0x378.lock"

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
