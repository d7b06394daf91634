#include "platform/scope/VcdWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "jog/wiring/ParallelPort.h"

namespace scope {
namespace {

constexpr std::uint64_t kCoarsestUnitNs = 1'000'000'000;
constexpr const char* kVersion = "Achsprobe";
constexpr std::array<const char*, lpt::kAxes> kAxisNames = {"x", "y", "z"};
// A signal of its own, not a comment: readers stop at a comment among the changes.
constexpr const char* kLostName = "port_lost";

// Identifier codes are strings of the printable characters '!' to '~'.
constexpr char kFirstCode = '!';
constexpr int kCodes = '~' - '!' + 1;
// "#", up to 20 digits and the line end.
constexpr std::size_t kMaxStampChars = 22;
constexpr std::size_t kMaxCodeLines = 16;  // D0..D7 and the axes' six lines

struct Signal {
    std::string name;
    std::uint8_t mask;
};

// D0..D7, then per axis its step and its direction line under their own names.
const std::vector<Signal>& Signals()
{
    static const std::vector<Signal> signals = [] {
        std::vector<Signal> list;
        for (int line = 0; line < lpt::kDataLines; ++line) {
            list.push_back({"D" + std::to_string(line), static_cast<std::uint8_t>(1u << line)});
        }
        for (int axis = 0; axis < lpt::kAxes; ++axis) {
            list.push_back({std::string(kAxisNames[axis]) + "_step", lpt::StepLine(axis)});
            list.push_back({std::string(kAxisNames[axis]) + "_dir", lpt::DirectionLine(axis)});
        }
        return list;
    }();
    return signals;
}

// The lines' signals, then port_lost.
std::size_t SignalsPerScope() { return Signals().size() + 1; }
std::size_t LostSignal() { return Signals().size(); }

std::string Identifier(std::size_t scope, std::size_t signal)
{
    std::size_t number = scope * SignalsPerScope() + signal;
    std::string code;
    do {
        code += static_cast<char>(kFirstCode + number % kCodes);
        number /= kCodes;
    } while (number > 0);
    return code;
}

// "10 us": a power of ten of nanoseconds as VCD writes a time scale.
std::string Timescale(std::uint64_t unitNs)
{
    constexpr const char* kUnits[] = {"ns", "us", "ms", "s"};
    std::size_t unit = 0;
    while (unitNs >= 1000 && unit + 1 < std::size(kUnits)) {
        unitNs /= 1000;
        ++unit;
    }
    return std::to_string(unitNs) + " " + kUnits[unit];
}

void AppendNumber(std::uint64_t value, std::string& out)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

// The signals of the lines in a set of changed ones, in the header's order.
struct CVcdWriter::ChangedSignals {
    std::size_t count = 0;
    std::array<std::uint8_t, kMaxCodeLines> signals{};
    std::array<std::uint8_t, kMaxCodeLines> masks{};
};

namespace {

// By the changed lines, a byte.
const CVcdWriter::ChangedSignals* SignalsOfChanges()
{
    static const auto table = [] {
        std::array<CVcdWriter::ChangedSignals, 256> lists{};
        for (std::size_t changed = 0; changed < lists.size(); ++changed) {
            CVcdWriter::ChangedSignals& list = lists[changed];
            for (std::size_t signal = 0; signal < Signals().size() && list.count < kMaxCodeLines; ++signal) {
                if (!(changed & Signals()[signal].mask)) continue;
                list.signals[list.count] = static_cast<std::uint8_t>(signal);
                list.masks[list.count++] = Signals()[signal].mask;
            }
        }
        return lists;
    }();
    return table.data();
}

}  // namespace

CVcdWriter::CVcdWriter(std::vector<std::string> scopes, std::uint64_t unitNs)
    : m_scopes(std::move(scopes))
    , m_unitNs(unitNs)
    , m_bInNs(unitNs == 1)
    , m_nLead(std::max<std::uint64_t>(1, kFirstWriteNs / unitNs))
    , m_lines(m_scopes.size())
    , m_lost(m_scopes.size())
    , m_pChangedSignals(SignalsOfChanges())
    , m_nSignalsPerScope(SignalsPerScope())
{
    for (std::size_t scope = 0; scope < m_scopes.size(); ++scope) {
        for (std::size_t signal = 0; signal < SignalsPerScope(); ++signal) {
            m_ids.push_back(Identifier(scope, signal));
            CodeLine line{};
            // A code of up to four characters: more than 78 million signals.
            const std::string text = m_ids.back().substr(0, sizeof line.text - 1) + '\n';
            std::memcpy(line.text, text.data(), text.size());
            line.size = static_cast<std::uint8_t>(text.size());
            m_codeLines.push_back(line);
        }
    }
}

const std::string& CVcdWriter::Id(std::size_t scope, std::size_t signal) const
{
    return m_ids[scope * SignalsPerScope() + signal];
}

std::string CVcdWriter::Header(const std::vector<std::string>& notes) const
{
    std::string text = std::string("$version ") + kVersion + " $end\n";
    for (const std::string& note : notes) text += "$comment " + note + " $end\n";
    text += "$timescale " + Timescale(m_unitNs) + " $end\n";
    for (std::size_t scope = 0; scope < m_scopes.size(); ++scope) {
        text += "$scope module " + m_scopes[scope] + " $end\n";
        for (std::size_t signal = 0; signal < Signals().size(); ++signal) {
            text += "$var wire 1 " + Id(scope, signal) + " " + m_scopes[scope] + "_" + Signals()[signal].name + " $end\n";
        }
        text += "$var wire 1 " + Id(scope, LostSignal()) + " " + m_scopes[scope] + "_" + kLostName + " $end\n";
        text += "$upscope $end\n";
    }
    return text + "$enddefinitions $end\n";
}

void CVcdWriter::SetLinesBefore(std::size_t scope, std::uint8_t lines)
{
    if (!m_origin) m_lines[scope] = lines;
}

void CVcdWriter::Begin(std::uint64_t ns, std::string& out)
{
    m_origin = ns;
    out += "#0\n$dumpvars\n";
    for (std::size_t each = 0; each < m_scopes.size(); ++each) {
        for (std::size_t signal = 0; signal < Signals().size(); ++signal) {
            const std::optional<std::uint8_t>& value = m_lines[each];
            out += !value ? 'x' : (*value & Signals()[signal].mask) ? '1' : '0';
            out += Id(each, signal);
            out += '\n';
        }
        out += m_lost[each] ? '1' : '0';
        out += Id(each, LostSignal());
        out += '\n';
    }
    out += "$end\n";
    m_bChangedSinceMark = true;
}

std::uint64_t CVcdWriter::Time(std::uint64_t ns) const
{
    // Time never runs back in a dump; stamps given by hand might.
    const std::uint64_t sinceOrigin = ns > *m_origin ? ns - *m_origin : 0;
    // A trace is in nanoseconds: no division for each of its writes.
    return std::max(m_nLead + (m_bInNs ? sinceOrigin : sinceOrigin / m_unitNs), m_nStamped);
}

void CVcdWriter::Add(std::size_t scope, std::uint64_t ns, std::uint8_t lines, std::string& out)
{
    if (!m_origin) Begin(ns, out);
    const std::uint8_t changed = m_lines[scope] ? static_cast<std::uint8_t>(*m_lines[scope] ^ lines) : 0xFF;
    m_lines[scope] = lines;
    // Every line is a signal of its own: no change, nothing to say.
    if (!changed) return;
    // Called for every write of a trace: made in a buffer of its own and
    // appended at once, the changed signals looked up, not searched for.
    const ChangedSignals& which = m_pChangedSignals[changed];
    char text[kMaxStampChars + kMaxCodeLines * sizeof(CodeLine)];
    char* end = text;
    const std::uint64_t time = Time(ns);
    if (time != m_nStamped) {
        *end++ = '#';
        end = std::to_chars(end, end + 20, time).ptr;
        *end++ = '\n';
        m_nStamped = time;
    }
    const CodeLine* codes = &m_codeLines[scope * m_nSignalsPerScope];
    for (std::size_t at = 0; at < which.count; ++at) {
        const CodeLine& code = codes[which.signals[at]];
        *end++ = (lines & which.masks[at]) ? '1' : '0';
        std::memcpy(end, code.text, sizeof code.text);
        end += code.size;
    }
    // By length: the iterator form goes through a general replace.
    out.append(text, static_cast<std::size_t>(end - text));
    m_bChangedSinceMark = true;
}

void CVcdWriter::MarkLost(std::size_t scope, std::uint64_t ns, std::string& out)
{
    if (m_lost[scope]) return;
    if (!m_origin) Begin(ns, out);
    m_lost[scope] = true;
    const std::uint64_t time = Time(ns);
    if (time != m_nStamped) Stamp(time, out);
    out += '1';
    out += Id(scope, LostSignal());
    out += '\n';
    m_bChangedSinceMark = true;
}

void CVcdWriter::MarkEnd(std::string& out)
{
    if (!m_bChangedSinceMark) return;
    Stamp(m_nStamped + 1, out);
    m_bChangedSinceMark = false;
}

void CVcdWriter::Stamp(std::uint64_t time, std::string& out)
{
    out += '#';
    AppendNumber(time, out);
    out += '\n';
    m_nStamped = time;
}

std::uint64_t CoarsestUnitNs(const std::vector<std::uint64_t>& edgesNs)
{
    std::uint64_t unit = kCoarsestUnitNs;
    for (std::size_t index = 1; index < edgesNs.size() && unit > 1; ++index) {
        const std::uint64_t before = edgesNs[index - 1] - edgesNs.front();
        const std::uint64_t at = edgesNs[index] - edgesNs.front();
        // Edges at the same nanosecond share a stamp whatever the unit.
        if (at == before) continue;
        while (unit > 1 && at / unit == before / unit) unit /= 10;
    }
    return unit;
}

}  // namespace scope
