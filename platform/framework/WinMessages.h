/*
 * Passes on WinConstants.h and defines two constants only if still missing.
 */
#pragma once

#include "platform/framework/WinConstants.h"

#ifndef WM_CLOSE
#define WM_CLOSE 0x0010
#endif
#ifndef MB_ICONQUESTION
#define MB_ICONQUESTION 0x0020
#endif
