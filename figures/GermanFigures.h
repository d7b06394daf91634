#pragma once

// Numbers, times and rates as German readers write them: decimal comma,
// a dot between thousands, and a unit that fits the size of the time.

#include <string>

namespace figures {

// `value` with `places` decimals: 12345.678, 1 -> "12.345,7".
std::string Number(double value, int places);
// Three significant digits or more, as a figure on a display shows them:
// 8328 -> "8.328", 61.04 -> "61,0", 2.345 -> "2,35", 0.0491 -> "0,0491".
std::string Figure(double value);
// A time from nanoseconds: "0,850 µs", "61,0 µs", "4,20 ms", "1,50 s".
std::string Duration(double ns);
// "8.328 Schritte/s".
std::string StepRate(double stepsPerSecond);

}  // namespace figures
