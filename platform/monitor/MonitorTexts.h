#pragma once

#include <optional>
#include <string>

#include <QString>

#include "platform/port/PortDescription.h"
#include "platform/realtime/TrainRun.h"
#include "platform/scope/TrainFigures.h"

// What the port monitor says, in German; one place for every text.
namespace monitor::monitor_texts {

inline constexpr const char* kTitle = "Portmonitor";
inline constexpr const char* kPorts = "Anschlüsse";
inline constexpr const char* kLines = "Datenleitungen";
inline constexpr const char* kAxes = "Achsen";
inline constexpr const char* kPosition = "Position";
inline constexpr const char* kLastTrain = "Letzte Fahrt";
inline constexpr const char* kWrites = "Schreibzugriffe";
inline constexpr const char* kDuration = "Dauer";
inline constexpr const char* kHigh = "Impuls high";
inline constexpr const char* kLow = "Impuls low";
inline constexpr const char* kStepRate = "Schrittrate";
inline constexpr const char* kRealtime = "Echtzeit";
inline constexpr const char* kSpacing = "Flankenabstand";
inline constexpr const char* kNone = "–";
inline constexpr const char* kSave = "Aufzeichnung speichern...";
inline constexpr const char* kSaveTitle = "Aufzeichnung speichern";
inline constexpr const char* kVcdFilter = "VCD-Dateien (*.vcd)";
inline constexpr const char* kDefaultFile = "Achsprobe.vcd";
inline constexpr const char* kVcdSuffix = "vcd";

// How the port is reached, as its row shows it after "LPT 1:".
std::string Way(const port::PortDescription& description);

// "Datenleitungen (LPT 1)", for the port whose lines are shown.
QString OfPort(const char* heading, int lptIndex);

// "D2" over "Pin 4".
QString LineLabel(int dataLine);
// What a screen reader says of a line's lamp: "D2, Pin 4: an".
QString LampName(int dataLine, bool lit);

QString Position(std::int64_t steps);
// "400 Schritte, Richtung +"; the dash when the axis did not move.
QString Steps(const scope::AxisSteps& steps);

QString Writes(std::size_t writes);
QString Duration(double ns);
// "Median 15,2 µs · min. 15,0 µs · max. 18,1 µs"; the dash without a whole span.
QString Spans(const scope::SpanFigures& spans);
QString StepRate(double stepsPerSecond);

// "ja: SCHED_FIFO, Priorität 20"; "nein: zu lang (...)"; the dash before the first train.
QString Realtime(const std::optional<realtime::TrainRun>& run);
// "Median 59,0 µs · p99 61,2 µs · max. 4,20 ms"
QString Spacing(const scope::SpanFigures& spacing);
// A plain warning when a driver would not follow the train as meant: its
// edges come faster than many drivers take, or its longest gap is more than
// ten median edges and more than 2 ms, so the motor stalled there. Empty
// otherwise.
QString Interruption(const scope::SpanFigures& spacing);
// The spacing above which a gap of the train is told as an interruption; 0
// when the train has none to tell.
double InterruptionFrom(const scope::SpanFigures& spacing);

}  // namespace monitor::monitor_texts
