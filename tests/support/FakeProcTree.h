#pragma once

#include <filesystem>
#include <string>

// A proc root in a temporary folder, holding only the kernel's parallel
// ports that a test adds, and the PCI functions of a sysfs beside it.
// Removed with the object.
class FakeProcTree {
public:
    FakeProcTree();
    ~FakeProcTree();
    FakeProcTree(const FakeProcTree&) = delete;
    FakeProcTree& operator=(const FakeProcTree&) = delete;

    // baseAddr is the file's text, as the kernel writes it: "888\t1912\n".
    void AddParport(int number, const std::string& baseAddr);
    // What holds port N now, as its devices/active shows it ("none", "ppdev0").
    void SetHolder(int number, const std::string& holder);
    // The kernel's list of claimed I/O ranges, as /proc/ioports shows it.
    void SetIoPorts(const std::string& text);
    // A PCI function ("0000:03:00.0") with its class file's text ("0x070101\n").
    void AddPciFunction(const std::string& function, const std::string& classText);

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path PciDevices() const;

private:
    std::filesystem::path m_top;
    std::filesystem::path m_root;
};
