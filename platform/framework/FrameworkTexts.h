#pragma once

// The framework's own German texts, with the string ids they carry.

namespace afx::text {

inline constexpr unsigned kParseUnsignedId = 61719;
inline constexpr const char* kParseUnsigned = "Geben Sie bitte eine positive ganze Zahl ein.";
inline constexpr const char* kHelpFailed = "Die Hilfe konnte nicht aufgerufen werden.";
inline constexpr const char* kSysMenuClose = "&Schließen\tAlt+F4";

}  // namespace afx::text
