#include "platform/monitor/MonitorTexts.h"

#include <QLocale>

#include "figures/GermanFigures.h"
#include "jog/wiring/ParallelPort.h"
#include "platform/port/PortTexts.h"

namespace port::monitor_texts {
namespace {

const QLocale& German()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

QString Time(double ns) { return QString::fromStdString(figures::Duration(ns)); }

}  // namespace

std::string Way(const PortDescription& description)
{
    switch (description.backend) {
    case Backend::Unresolved: return "noch nicht angesprochen, der Weg wird beim ersten Schreiben gewählt";
    case Backend::Ppdev: return "über " + description.device + " (ppdev)";
    case Backend::Direct: return "direkt an der E/A-Adresse " + texts::HexAddress(description.base.value_or(0));
    case Backend::Simulated: return "simuliert: " + description.reason;
    case Backend::Refused: return "abgewiesen: " + description.reason;
    }
    return {};
}

QString OfPort(const char* heading, int lptIndex)
{
    return QString::fromUtf8(heading) + QStringLiteral(" (") + QString::fromStdString(texts::LptName(lptIndex))
        + QStringLiteral(")");
}

QString LineLabel(int dataLine)
{
    return QStringLiteral("D%1\nPin %2").arg(dataLine).arg(lpt::ConnectorPin(dataLine));
}

QString Position(std::int64_t steps)
{
    return German().toString(static_cast<qlonglong>(steps));
}

QString Steps(const AxisSteps& steps)
{
    const auto part = [](std::int64_t count, const char* sign) {
        return German().toString(static_cast<qlonglong>(count))
            + (count == 1 ? QStringLiteral(" Schritt, Richtung ") : QStringLiteral(" Schritte, Richtung "))
            + QString::fromUtf8(sign);
    };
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

QString Spans(const SpanFigures& spans)
{
    if (spans.count == 0) return QString::fromUtf8(kNone);
    return QStringLiteral("Median ") + Time(spans.median) + QStringLiteral(" · min. ") + Time(spans.minimum)
        + QStringLiteral(" · max. ") + Time(spans.maximum);
}

QString StepRate(double stepsPerSecond)
{
    if (stepsPerSecond <= 0) return QString::fromUtf8(kNone);
    return QString::fromStdString(figures::StepRate(stepsPerSecond));
}

}  // namespace port::monitor_texts
