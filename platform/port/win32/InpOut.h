#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace port {

// The library of the program's own width: the 32-bit program, the one that
// ships, loads inpout32.dll; the 64-bit test build its 64-bit sibling.
#ifdef _WIN64
inline constexpr const char* kInpOutLibrary = "inpoutx64.dll";
inline constexpr const char* kInpOutWidth = "64-Bit";
#else
inline constexpr const char* kInpOutLibrary = "inpout32.dll";
inline constexpr const char* kInpOutWidth = "32-Bit";
#endif

// inpout32.dll's exports, as the library declares them.
using Out32Function = void(__stdcall*)(short address, short value);
using IsInpOutDriverOpenFunction = int(__stdcall*)();  // a BOOL

// Any function a library exports, before it is cast to its own type.
using LibraryFunction = void (*)();

// The Win32 calls that reach inpout32.dll, as one seam: tests put a fake
// library here. A call that fails returns nullptr, and lastError says why.
struct LibraryCalls {
    void* (*load)();  // inpout32.dll from the program's own folder
    LibraryFunction (*find)(void* library, const char* name);
    void (*unload)(void* library);
    unsigned long (*lastError)();
};

const LibraryCalls& WindowsLibraryCalls();

// What stops the library from writing a port.
struct InpOutFailure {
    enum class Kind { None, Missing, NoFunction, DriverNotOpen };
    Kind kind = Kind::None;
    std::string function;     // NoFunction: the export that is missing
    unsigned long error = 0;  // Missing, NoFunction: the system's error code

    explicit operator bool() const { return kind != Kind::None; }
};

// inpout32.dll, loaded and its driver open, for one port's life.
class CInpOut {
public:
    static std::unique_ptr<CInpOut> Load(const LibraryCalls& calls, InpOutFailure& failure);

    ~CInpOut();
    CInpOut(const CInpOut&) = delete;
    CInpOut& operator=(const CInpOut&) = delete;

    // The driver writes what it is given; it has no way to say it failed.
    void Write(std::uint16_t address, std::uint8_t value) const
    {
        m_out32(static_cast<short>(address), static_cast<short>(value));
    }

private:
    CInpOut(void* library, Out32Function out32, const LibraryCalls& calls);

    void* m_pLibrary;
    Out32Function m_out32;
    LibraryCalls m_calls;
};

// The system's text for an error code, as UTF-8: "The specified module could not be found."
std::string WindowsErrorText(unsigned long error);

}  // namespace port
