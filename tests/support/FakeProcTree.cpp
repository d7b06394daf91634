/*
 * Lays out a throw-away folder tree with the files that port code reads from proc and sysfs, named
 * by the constants in port. Both roots lie under one top folder with a unique name; the add and
 * set methods write into it, replacing earlier text, and the destructor removes it whole.
 */
#include "tests/support/FakeProcTree.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/port/PortConstants.h"

FakeProcTree::FakeProcTree()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "achsprobe-proc-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so pattern holds the real folder afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern + " failed");
    m_top = pattern;
    m_root = m_top / "proc";
    // The kernel always has this folder beside the ports.
    std::filesystem::create_directories(m_root / port::kParportProcDir / "default");
}

FakeProcTree::~FakeProcTree()
{
    std::error_code ignored;
    // The overload with an error code does not throw for a failed removal, which in a destructor
    // would end the program.
    std::filesystem::remove_all(m_top, ignored);
}

void FakeProcTree::AddParport(int number, const std::string& baseAddr)
{
    const auto folder = m_root / port::kParportProcDir / (port::kParportProcPrefix + std::to_string(number));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / port::kBaseAddrFile) << baseAddr;
}

void FakeProcTree::SetHolder(int number, const std::string& holder)
{
    const auto file = m_root / port::kParportProcDir / (port::kParportProcPrefix + std::to_string(number))
        / port::kActiveDeviceFile;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << holder << "\n";
}

void FakeProcTree::SetIoPorts(const std::string& text)
{
    std::ofstream(m_root / port::kIoPortsFile) << text;
}

void FakeProcTree::AddPciFunction(const std::string& function, const std::string& classText)
{
    const auto folder = PciDevices() / function;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / port::kPciClassFile) << classText;
}

std::filesystem::path FakeProcTree::PciDevices() const { return m_top / port::kPciDevicesDir; }
