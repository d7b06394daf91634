#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace port {

// A parallel port the kernel has found, as proc lists it.
struct KernelParport {
    int number = 0;           // N of parportN
    std::uint16_t base = 0;   // its data register
    std::string Device() const;  // the ppdev node, /dev/parportN
};

// The base in a base-addr file's text: the first of its two decimal numbers,
// "888\t1912\n", is the data register.
std::optional<std::uint16_t> ParseBaseAddr(std::string_view text);

// Every port with a readable base, by number. procRoot is /proc, or a fake tree.
std::vector<KernelParport> ListKernelParports(const std::filesystem::path& procRoot);

std::optional<KernelParport> FindKernelParport(const std::filesystem::path& procRoot, std::uint16_t base);

// What holds port N now, as the kernel names it ("ppdev0", "lp0"); nothing
// when it is free or the kernel does not say.
std::optional<std::string> PortHolder(const std::filesystem::path& procRoot, int number);

// N of a device named /dev/parportN.
std::optional<int> PpdevNumber(const std::string& device);

// The base of the port behind a ppdev device, if the kernel lists it.
std::optional<std::uint16_t> KernelBaseOf(const std::filesystem::path& procRoot, const std::string& device);

}  // namespace port
