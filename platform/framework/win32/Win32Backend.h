#pragma once

namespace afx::win32 {

// Installs the Win32 backend; AfxWinMain does so too. A program that has
// something to post before the application runs installs it first.
void UseWin32Backend();

}  // namespace afx::win32
