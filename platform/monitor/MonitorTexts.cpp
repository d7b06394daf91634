/*
 * Turns the figures of a train and the state of a port into the German texts the monitor window
 * shows. Each function works from its arguments alone; the one thing kept between calls is a
 * German number locale. Where there is nothing to tell, the figure texts give the dash, while the
 * interruption warning gives an empty text. That warning and the limit handed to the picture come
 * from the same threshold, so the two agree on what counts as a gap.
 */
#include "platform/monitor/MonitorTexts.h"

#include <algorithm>
#include <cmath>

#include <QLocale>
#include <sched.h>

#include "figures/GermanFigures.h"
#include "jog/wiring/ParallelPort.h"
#include "platform/port/PortTexts.h"
#include "platform/port/hardware/CallError.h"

namespace monitor::monitor_texts {
namespace {

// Fixed to German whatever the system's locale, so that 12345 reads "12.345" beside the German
// words. Built on the first call and kept, so the reference stays valid.
const QLocale& German()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

QString Time(double ns) { return QString::fromStdString(figures::Duration(ns)); }

// When the broker will be asked again, in whole seconds.
std::string AskedAgain(double pauseNs)
{
    // Empty without a pause, so callers can append the result unasked. Rounded up: 1.2e9 ns gives
    // "2 s", and the shortest pause still gives "1 s", not "0 s".
    if (pauseNs <= 0) return {};
    return "; neu gefragt in etwa " + std::to_string(static_cast<long long>(std::ceil(pauseNs / 1e9))) + " s";
}

}  // namespace

std::string Way(const port::PortDescription& description)
{
    // No default case, so a compiler that checks enum switches can point out a new backend here;
    // the empty text below only serves a value outside the list.
    switch (description.backend) {
    case port::Backend::Unresolved: return "noch nicht angesprochen, der Weg wird beim ersten Schreiben gewählt";
    case port::Backend::Ppdev: return "über " + description.device + " (ppdev)";
    case port::Backend::Direct:
        return "direkt an der E/A-Adresse " + port::texts::HexAddress(description.base.value_or(0));
    case port::Backend::Simulated: return "simuliert: " + description.reason;
    case port::Backend::Refused: return "abgewiesen: " + description.reason;
    }
    return {};
}

QString OfPort(const char* heading, int lptIndex)
{
    return QString::fromUtf8(heading) + QStringLiteral(" (") + QString::fromStdString(port::texts::LptName(lptIndex))
        + QStringLiteral(")");
}

QString LineLabel(int dataLine)
{
    return QStringLiteral("D%1\nPin %2").arg(dataLine).arg(lpt::ConnectorPin(dataLine));
}

QString LampName(int dataLine, bool lit)
{
    return QStringLiteral("D%1, Pin %2: %3")
        .arg(dataLine)
        .arg(lpt::ConnectorPin(dataLine))
        .arg(lit ? QStringLiteral("an") : QStringLiteral("aus"));
}

QString Position(std::int64_t steps)
{
    return German().toString(static_cast<qlonglong>(steps));
}

QString Steps(const scope::AxisSteps& steps)
{
    // One direction's count, with the singular for exactly 1. The sign passes through fromUtf8
    // because the minus used below is not the ASCII hyphen.
    const auto part = [](std::int64_t count, const char* sign) {
        return German().toString(static_cast<qlonglong>(count))
            + (count == 1 ? QStringLiteral(" Schritt, Richtung ") : QStringLiteral(" Schritte, Richtung "))
            + QString::fromUtf8(sign);
    };
    // The directions are not set off against each other: 400 steps out and 400 back show both
    // counts, though the axis ends where it began.
    if (steps.plus && steps.minus) return part(steps.plus, "+") + QStringLiteral("; ") + part(steps.minus, "−");
    if (steps.plus) return part(steps.plus, "+");
    if (steps.minus) return part(steps.minus, "−");
    return QString::fromUtf8(kNone);
}

QString Writes(std::size_t writes)
{
    return writes ? German().toString(static_cast<qulonglong>(writes)) : QString::fromUtf8(kNone);
}

QString Duration(double ns)
{
    if (ns <= 0) return QString::fromUtf8(kNone);
    return Time(ns);
}

QString Spans(const scope::SpanFigures& spans)
{
    // With no span counted, median, minimum and maximum say nothing, so the count is tested before
    // they are read.
    if (spans.count == 0) return QString::fromUtf8(kNone);
    return QStringLiteral("Median ") + Time(spans.median) + QStringLiteral(" · min. ") + Time(spans.minimum)
        + QStringLiteral(" · max. ") + Time(spans.maximum);
}

QString StepRate(double stepsPerSecond)
{
    if (stepsPerSecond <= 0) return QString::fromUtf8(kNone);
    return QString::fromStdString(figures::StepRate(stepsPerSecond));
}

QString Realtime(const std::optional<realtime::TrainRun>& run)
{
    using realtime::Priority;
    if (!run) return QString::fromUtf8(kNone);
    const auto text = [](const std::string& german) { return QString::fromStdString(german); };
    switch (run->priority) {
    case Priority::Realtime:
        // Any policy other than SCHED_RR is told as SCHED_FIFO.
        return text(std::string("ja: ") + (run->policy == SCHED_RR ? "SCHED_RR" : "SCHED_FIFO") + ", Priorität "
                    + std::to_string(run->level) + (run->byBroker ? ", über RealtimeKit" : ""));
    case Priority::NotPermitted:
        // The broker case comes first because it uses the detail too; a detail without the broker
        // gets a shorter text, and only without both are the missing rights listed.
        if (run->byBroker) {
            return text("nein: nicht erlaubt, und RealtimeKit ist nicht erreichbar (" + run->detail + ")"
                        + AskedAgain(run->pauseNs));
        }
        if (!run->detail.empty()) return text("nein: nicht erlaubt (" + run->detail + ")");
        return text("nein: nicht erlaubt (weder CAP_SYS_NICE noch RLIMIT_RTPRIO, kein RealtimeKit)");
    case Priority::TooLong: {
        // An expected time of 0 or less means that the train's length was not known beforehand.
        const std::string expected = run->expectedNs > 0 ? "≈ " + figures::Duration(run->expectedNs) : "Dauer unbekannt";
        if (run->limitOwner == realtime::LimitOwner::OneCpu) {
            return text("nein: zu lang für einen einzigen Prozessor (" + expected + "; höchstens "
                        + figures::Duration(run->limitNs) + ", damit der Desktop nicht steht)");
        }
        // The limit is printed as it comes and called half of its owner's, so limitNs must arrive
        // already halved. An owner not named here reads as the kernel's quota.
        const char* whose = run->limitOwner == realtime::LimitOwner::Broker ? "der Zeitgrenze unter der von RealtimeKit"
            : run->limitOwner == realtime::LimitOwner::Process             ? "von RLIMIT_RTTIME"
                                                                           : "der Echtzeit-Quote des Kernels";
        return text("nein: zu lang (" + expected + "; höchstens " + figures::Duration(run->limitNs)
                    + ", die Hälfte " + whose + ")");
    }
    case Priority::Refused: return text("nein: vom Dienst abgelehnt (RealtimeKit: " + run->detail + ")");
    case Priority::Failed: return text("nein: Umschalten fehlgeschlagen (" + port::GermanError(run->error) + ")");
    case Priority::Yielded:
        return text("nein: der übrige Desktop ist an der Reihe (Fahrten in Echtzeit nehmen sich nur einen Teil "
                    "jeder Sekunde)");
    case Priority::TooShort:
        return text("nein: zu kurz, um unterbrochen zu werden; die Anfragen an RealtimeKit bleiben für längere Fahrten");
    case Priority::BrokerSpent:
        return text("nein: Die Echtzeit-Anfragen sind für einige Sekunden aufgebraucht (RealtimeKit: " + run->detail
                    + "). Bis dahin laufen die Fahrten mit normaler Priorität und können kurz stocken"
                    + AskedAgain(run->pauseNs));
    case Priority::BrokerSilent:
        return text("nein: RealtimeKit antwortet nicht (" + run->detail + "); die Fahrten laufen mit normaler Priorität"
                    + AskedAgain(run->pauseNs));
    case Priority::Unchanged:
        return text("nein: RealtimeKit hat zugestimmt, der Thread lief aber weiter mit normaler Priorität ("
                    + run->detail + ")");
    case Priority::Cut: return text("zum Teil: an der Zeitgrenze (RLIMIT_RTTIME) auf normale Priorität gesenkt");
    }
    return QString::fromUtf8(kNone);
}

QString Spacing(const scope::SpanFigures& spacing)
{
    // p99 stands between median and maximum to tell a generally uneven train from a single late
    // edge: of 800 spacings, about 8 lie above it.
    if (spacing.count == 0) return QString::fromUtf8(kNone);
    return QStringLiteral("Median ") + Time(spacing.median) + QStringLiteral(" · p99 ") + Time(spacing.p99)
        + QStringLiteral(" · max. ") + Time(spacing.maximum);
}

namespace {
// Step inputs of common drivers want a pulse and a pause of at least
// 1 to 2.5 µs: below the upper figure many of them count no step.
constexpr double kDriverMinimumNs = 2500;
}  // namespace

double InterruptionFrom(const scope::SpanFigures& spacing)
{
    // Ten edges are five steps that came late at this rate.
    constexpr double kStall = 10;
    // A rotor rides through a pause shorter than its own settling after a
    // step (some ms for small motors); a busy host's sub-millisecond stalls
    // stay below.
    constexpr double kStallFloorNs = 2e6;
    // Edges too fast for many drivers count as no interruption here; Interruption has a warning of
    // its own for them.
    if (spacing.count == 0 || spacing.median < kDriverMinimumNs) return 0;
    // The larger of the two decides, and they meet at a median of 200 µs: at 59 µs ten medians are
    // only 590 µs, so 2 ms holds; at 300 µs it is 3 ms.
    const double from = std::max(kStall * spacing.median, kStallFloorNs);
    // Gives the threshold, not the gap itself. As it is at least 2 ms, 0 is free to mean "none"; a
    // gap exactly at the threshold is not told.
    return spacing.maximum > from ? from : 0;
}

QString Interruption(const scope::SpanFigures& spacing)
{
    // Empty, not the dash: the window hides the label when the text is empty.
    if (spacing.count == 0) return {};
    // Must come before the gap test, which gives 0 for such a median and would end in no warning.
    // A train with both troubles tells only this one.
    if (spacing.median < kDriverMinimumNs)
        return QStringLiteral("Flanken kürzer als ") + Time(kDriverMinimumNs)
            + QStringLiteral(": viele Treiber erkennen diese Schritte nicht");
    if (InterruptionFrom(spacing) == 0) return {};
    return QStringLiteral("Die Fahrt wurde unterbrochen: längste Lücke ") + Time(spacing.maximum)
        + QStringLiteral(" bei ") + Time(spacing.median) + QStringLiteral(" je Flanke");
}

}  // namespace monitor::monitor_texts
