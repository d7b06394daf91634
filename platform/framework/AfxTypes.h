#pragma once

// The handful of platform types the dialog code is written in.

#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A window, and a painting on one, of the backend: handles the core passes
// on and never looks into.
struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;

namespace afx { struct Icon; }
// An icon loaded from the program's resources; lives as long as the program.
using HICON = const afx::Icon*;

constexpr UINT LOWORD(WPARAM w) { return static_cast<UINT>(w & 0xFFFF); }
constexpr UINT HIWORD(WPARAM w) { return static_cast<UINT>((w >> 16) & 0xFFFF); }
constexpr WPARAM MAKEWPARAM(UINT low, UINT high) { return (static_cast<WPARAM>(high & 0xFFFF) << 16) | (low & 0xFFFF); }
