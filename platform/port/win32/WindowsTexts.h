#pragma once

#include <string>

#include "platform/port/win32/InpOut.h"

// What the port layer tells the user on Windows, in German; the texts both
// systems share are in choice/ChoiceTexts.h.
namespace port::win32_texts {

// ACHSPROBE_PORT=ppdev on Windows.
std::string NoPpdev(const std::string& port);
std::string NoPpdevShort();

// A device path where Windows needs an I/O base.
std::string NoDevice(const std::string& port, const std::string& device, const std::string& variable);
std::string NoDeviceShort(const std::string& device);

// inpout32.dll is missing, is another library, or its driver is not running.
std::string InpOutFailed(const std::string& port, const InpOutFailure& failure);
std::string InpOutFailedShort(const InpOutFailure& failure);

}  // namespace port::win32_texts
