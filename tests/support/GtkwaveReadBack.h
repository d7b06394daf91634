#pragma once

// Reads a VCD file as GTKWave does: its own converter makes an FST file of
// it, and that is written back as VCD.

#include <filesystem>
#include <optional>

#include "tests/support/SigrokReadBack.h"

namespace gtkwave {

// False when vcd2fst is not installed.
bool Installed();

// nullopt when the file could not be converted and read back.
std::optional<sigrok::ReadBack> Read(const std::filesystem::path& file);

}  // namespace gtkwave
