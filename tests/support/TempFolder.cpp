/*
 * Makes a folder of its own for each object under the system's temporary directory and deletes it,
 * contents included, with the object.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "achsprobe-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern + " failed");
    // mkdtemp has replaced the Xs in place, so pattern now holds the real name.
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // With an error_code remove_all reports a failure there instead of throwing from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
