/*
 * Loads the port library from the program's folder, checks its two exports and its driver, and
 * hands out an object that owns the library. Load and the destructor reach the system through the
 * LibraryCalls table, so they run unchanged against a fake. A failed Load returns nullptr, fills
 * in the failure and leaves nothing loaded; WindowsErrorText turns a stored error code into words.
 */
#include "platform/port/win32/InpOut.h"

#include <string_view>

#include <windows.h>

namespace port {
namespace {

#ifdef _WIN64
constexpr const wchar_t* kLibraryName = L"inpoutx64.dll";
#else
constexpr const wchar_t* kLibraryName = L"inpout32.dll";
#endif

// Next to the program, never from the working folder or the PATH: a library
// found there could be anyone's.
void* LoadBesideProgram()
{
    // A path that does not fit comes back cut, with the buffer's size as its length. So only a
    // smaller length counts as complete; otherwise the buffer doubles, from 260 to 520 to 1040
    // characters, and the call is repeated.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return nullptr;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    path.resize(path.find_last_of(L"\\/") + 1);
    path += kLibraryName;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

template <class Function>
Function Cast(LibraryFunction function)
{
    return reinterpret_cast<Function>(function);
}

}  // namespace

// Built on first use and kept until the program ends. The lambdas capture nothing, which lets them
// convert to the plain function pointers of the table.
const LibraryCalls& WindowsLibraryCalls()
{
    static const LibraryCalls calls{
        LoadBesideProgram,
        [](void* library, const char* name) {
            return reinterpret_cast<LibraryFunction>(GetProcAddress(static_cast<HMODULE>(library), name));
        },
        [](void* library) { FreeLibrary(static_cast<HMODULE>(library)); },
        [] { return static_cast<unsigned long>(GetLastError()); },
    };
    return calls;
}

std::unique_ptr<CInpOut> CInpOut::Load(const LibraryCalls& calls, InpOutFailure& failure)
{
    void* library = calls.load();
    if (!library) {
        failure = {InpOutFailure::Kind::Missing, {}, calls.lastError()};
        return nullptr;
    }
    const auto out32 = Cast<Out32Function>(calls.find(library, "Out32"));
    const char* missing = out32 ? nullptr : "Out32";
    const auto isDriverOpen = Cast<IsInpOutDriverOpenFunction>(calls.find(library, "IsInpOutDriverOpen"));
    if (!missing && !isDriverOpen) missing = "IsInpOutDriverOpen";
    if (missing) {
        failure = {InpOutFailure::Kind::NoFunction, missing, calls.lastError()};
    } else if (!isDriverOpen()) {
        // The driver's answer is not a failed system call, so no error code goes with it.
        failure = {InpOutFailure::Kind::DriverNotOpen, {}, 0};
    } else {
        // From here the object owns the library. The constructor is private and out of reach for
        // std::make_unique, hence the plain new. The failures above go on to the unload below
        // instead.
        return std::unique_ptr<CInpOut>(new CInpOut(library, out32, calls));
    }
    calls.unload(library);
    return nullptr;
}

CInpOut::CInpOut(void* library, Out32Function out32, const LibraryCalls& calls)
    : m_pLibrary(library)
    , m_out32(out32)
    , m_calls(calls)
{
}

CInpOut::~CInpOut()
{
    // m_calls is a copy, so this works even when the caller's table is gone. m_out32 points into
    // the library and must not be called afterwards.
    m_calls.unload(m_pLibrary);
}

// Error 126 on an English system gives "Fehler 126: The specified module could not be found". A
// code the system has no text for leaves length at 0, and the number stands alone.
std::string WindowsErrorText(unsigned long error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring_view wide(text, length);
    // It stands in brackets inside a sentence: no full stop of its own.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.')) {
        wide.remove_suffix(1);
    }
    std::string utf8;
    if (!wide.empty()) {
        // The first call only measures, the second fills the string. The length is passed
        // explicitly, so no terminating zero is counted or written.
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                             nullptr, nullptr);
        utf8.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                            nullptr);
    }
    if (text) LocalFree(text);
    // German words first, the system's number and its own text (in the
    // system's language) after them, for a report.
    const std::string number = "Fehler " + std::to_string(error);
    return utf8.empty() ? number : number + ": " + utf8;
}

}  // namespace port
