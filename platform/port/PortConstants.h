#pragma once

// What the port layer knows of Linux and of the PC parallel port: the only
// place for these paths and numbers.

namespace port {

// The kernel lists its parallel ports below the proc root, one folder per
// port, each with a file of two decimal numbers: "888\t1912".
inline constexpr const char* kProcRoot = "/proc";
inline constexpr const char* kParportProcDir = "sys/dev/parport";
inline constexpr const char* kParportProcPrefix = "parport";
inline constexpr const char* kBaseAddrFile = "base-addr";

// ppdev names port N /dev/parportN.
inline constexpr const char* kPpdevPrefix = "/dev/parport";

// Data, status and control register: the span one port occupies from its base.
inline constexpr unsigned long kRegisterSpan = 3;

// ioperm and outb reach 16-bit I/O addresses; the span must fit above the base.
inline constexpr unsigned long kHighestBase = 0xFFFF - (kRegisterSpan - 1);

}  // namespace port
