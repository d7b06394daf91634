#pragma once

#include <filesystem>
#include <string>

// A proc root in a temporary folder, holding only the kernel's parallel
// ports that a test adds. Removed with the object.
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

    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
};
