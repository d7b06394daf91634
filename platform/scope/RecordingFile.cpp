/*
 * Turns the write records of the LPT ports into VCD text, either in one go or piece by piece into
 * a file that grows during the run. TakeWrites picks up where its last call stopped, using a
 * position per port kept in m_sources, and feeds the writes to the VCD writer in time order. The
 * file's header goes out first, with a note per port padded to a fixed width; once the outcome is
 * known, EndNotes overwrites the notes in place. RecordingText builds its header last, so its
 * notes are final from the start.
 */
#include "platform/scope/RecordingFile.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "jog/wiring/ParallelPort.h"

namespace scope {
namespace {

std::string ScopeName(std::size_t index)
{
    return "lpt" + std::to_string(index + 1);
}

std::string NoteText(std::size_t index, CRecordingText::Ending ending, std::uint64_t dropped)
{
    switch (ending) {
    case CRecordingText::Ending::Open:
        return ScopeName(index) + ": not closed by the run (yet); its last writes may be missing";
    case CRecordingText::Ending::CutShort:
        return ScopeName(index) + ": cut short by a failed write to this file; the writes after its end are missing";
    case CRecordingText::Ending::Complete: break;
    }
    if (dropped == 0) return ScopeName(index) + ": no write missing";
    return ScopeName(index) + ": " + std::to_string(dropped)
        + " writes missing, dropped from the record before they were written out";
}

// A train that a signal cut, on the port it ran on.
std::string CutText(const CRecordingText::TrainCut& cut)
{
    return "; " + cut.signal + " ended the run during a train: " + std::to_string(cut.steps) + " of "
        + std::to_string(cut.of) + " steps went out";
}

// The widest text an ending can give this port: the complete note with a 20-digit drop count plus
// a cut train, or one of the two fixed texts. Notes pads and trims to this width, so a longer
// wording, signal name or step count has to be allowed for here, or its tail is lost.
std::size_t NoteWidth(std::size_t index)
{
    const CRecordingText::TrainCut longestCut{index, "SIGTERM", 999, 999};
    std::size_t width = NoteText(index, CRecordingText::Ending::Complete, std::numeric_limits<std::uint64_t>::max()).size()
        + CutText(longestCut).size();
    for (const auto ending : {CRecordingText::Ending::Open, CRecordingText::Ending::CutShort}) {
        width = std::max(width, NoteText(index, ending, 0).size());
    }
    return width;
}

std::vector<std::size_t> BothPorts()
{
    std::vector<std::size_t> ports;
    for (std::size_t index = 0; index < port::kLogicalAddresses.size(); ++index) ports.push_back(index);
    return ports;
}

std::vector<std::string> Scopes(const std::vector<std::size_t>& ports)
{
    std::vector<std::string> scopes;
    for (const std::size_t index : ports) scopes.push_back(ScopeName(index));
    return scopes;
}

// The ports' first writes, every write that changed a line, and the losses, in time order.
std::vector<std::uint64_t> EdgeTimes(const port::CPortRouter& router, const std::vector<std::size_t>& ports)
{
    std::vector<std::uint64_t> edges;
    for (const std::size_t index : ports) {
        const port::CPortRecord& record = *router.Record(port::kLogicalAddresses[index]);
        const port::CWriteLog& log = record.Log();
        for (std::uint64_t number = log.First(); number < log.Total(); ++number) {
            // The oldest kept write has no predecessor in the log, so it counts as an edge;
            // testing for it first also keeps At from being asked for a number before First.
            if (number == log.First() || log.At(number).value != log.At(number - 1).value) {
                edges.push_back(log.At(number).ns);
            }
        }
        if (record.Lost()) edges.push_back(record.Lost()->ns);
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

struct Item {
    std::uint64_t ns;
    std::size_t scope;
    std::uint8_t value;
    bool lost;  // not a write: where the port's hardware stopped
};

}  // namespace

CRecordingText::CRecordingText()
    : CRecordingText(BothPorts(), 1)
{
}

// m_sources and the VCD scopes run parallel to m_ports, so a position in them is not a port
// number: with ports {1}, position 0 is lpt2. m_ports has to be initialised first, as the other
// two are built from it after the move.
CRecordingText::CRecordingText(std::vector<std::size_t> ports, std::uint64_t unitNs)
    : m_ports(std::move(ports))
    , m_vcd(Scopes(m_ports), unitNs)
    , m_sources(m_ports.size())
{
}

std::vector<std::string> CRecordingText::Notes(Ending ending, const TrainCut* cut) const
{
    std::vector<std::string> notes;
    for (std::size_t index = 0; index < m_sources.size(); ++index) {
        std::string note = NoteText(m_ports[index], ending, m_sources[index].dropped);
        if (cut && cut->port == m_ports[index] && ending == Ending::Complete) note += CutText(*cut);
        // Never wider than the place kept for it in the header.
        note.resize(NoteWidth(m_ports[index]), ' ');
        notes.push_back(std::move(note));
    }
    return notes;
}

std::string CRecordingText::TakeWrites(const port::CPortRouter& router)
{
    // A train's writes come from one port: they are in time order already.
    std::size_t from = m_sources.size();
    std::size_t sources = 0;
    bool rare = false;  // a loss to tell, or a record gone
    for (std::size_t index = 0; index < m_sources.size(); ++index) {
        const port::CPortRecord* record = router.Record(port::kLogicalAddresses[m_ports[index]]);
        const Source& source = m_sources[index];
        if (!record) {
            // A record that was there before and is gone now needs the general path below, which
            // resets the source; TakeWritesOf dereferences its record unchecked.
            rare = rare || source.record;
            continue;
        }
        if (record->Lost() && (record != source.record || !source.lostTaken)) rare = true;
        if (record != source.record || source.next != record->Log().Total()) {
            from = index;
            ++sources;
        }
    }
    if (sources == 1 && !rare) return TakeWritesOf(from, router);
    std::vector<Item> items;
    for (std::size_t index = 0; index < m_sources.size(); ++index) {
        Source& source = m_sources[index];
        const port::CPortRecord* record = router.Record(port::kLogicalAddresses[m_ports[index]]);
        // A router that started over has new records, counted from 0.
        if (record != source.record || (record && source.next > record->Log().Total())) {
            source.record = record;
            source.next = 0;
            source.lostTaken = false;
        }
        if (!record) continue;
        const port::CWriteLog& log = record->Log();
        if (source.next < log.First()) {
            // If next is 100 and the log now begins at 150, 50 writes are counted as dropped and
            // taking resumes at 150.
            source.dropped += log.First() - source.next;
            source.next = log.First();
        }
        // A simulated port starts low. A real one's lines are unknown until
        // our first write, and so are those before a write the ring dropped.
        const bool startedSimulated =
            router.Simulated(port::kLogicalAddresses[m_ports[index]]) == record && !record->Lost();
        // Has to come before the first Add, since the writer ignores starting lines once it has
        // its time origin.
        if (source.next == 0 && startedSimulated) m_vcd.SetLinesBefore(index, lpt::kAllLow);
        for (; source.next < log.Total(); ++source.next) {
            const port::WriteRecord& write = log.At(source.next);
            items.push_back({write.ns, index, write.value, false});
        }
        if (record->Lost() && !source.lostTaken) {
            items.push_back({record->Lost()->ns, index, 0, true});
            source.lostTaken = true;
        }
    }
    // The items were gathered port by port. Stability matters for equal time stamps: the writer
    // compares each value with the one before on that port, so swapped writes would leave the
    // wrong final lines. A loss, queued after its port's writes, also stays behind those of the
    // same nanosecond.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.ns < b.ns; });

    std::string text;
    for (const Item& item : items) {
        if (item.lost) {
            m_vcd.MarkLost(item.scope, item.ns, text);
        } else {
            m_vcd.Add(item.scope, item.ns, item.value, text);
        }
    }
    m_vcd.MarkEnd(text);
    return text;
}

std::string CRecordingText::TakeWritesOf(std::size_t index, const port::CPortRouter& router)
{
    Source& source = m_sources[index];
    const port::CPortRecord* record = router.Record(port::kLogicalAddresses[m_ports[index]]);
    if (record != source.record || source.next > record->Log().Total()) {
        source.record = record;
        source.next = 0;
        source.lostTaken = false;
    }
    const port::CWriteLog& log = record->Log();
    if (source.next < log.First()) {
        source.dropped += log.First() - source.next;
        source.next = log.First();
    }
    if (source.next == 0 && router.Simulated(port::kLogicalAddresses[m_ports[index]]) == record && !record->Lost()) {
        m_vcd.SetLinesBefore(index, lpt::kAllLow);
    }
    std::string text;
    // A write changes a line or two: a time stamp and two signals' lines.
    text.reserve(static_cast<std::size_t>(log.Total() - source.next) * 20 + 32);
    for (; source.next < log.Total(); ++source.next) {
        const port::WriteRecord& write = log.At(source.next);
        m_vcd.Add(index, write.ns, write.value, text);
    }
    m_vcd.MarkEnd(text);
    return text;
}

CRecordingFile::CRecordingFile(std::unique_ptr<COutputFile> file)
    : m_pFile(std::move(file))
{
}

std::unique_ptr<CRecordingFile> CRecordingFile::Create(const std::filesystem::path& path, FileError& error)
{
    std::unique_ptr<COutputFile> file = COutputFile::Create(path, error);
    if (!file) return nullptr;
    std::unique_ptr<CRecordingFile> recording(new CRecordingFile(std::move(file)));
    const std::string header = recording->m_text.Header(CRecordingText::Ending::Open);
    for (const std::string& note : recording->m_text.Notes(CRecordingText::Ending::Open)) {
        // The header is the first thing appended, so a position in it is also the offset in the
        // file. The search finds the note because Header(Open) was built from the same Notes.
        recording->m_noteOffsets.push_back(header.find(note));
    }
    if ((error = recording->m_pFile->Append(header))) {
        // The part of the header that went in says so, where it holds the notes.
        recording->EndNotes(CRecordingText::Ending::CutShort);
        return nullptr;
    }
    return recording;
}

FileError CRecordingFile::Append(const port::CPortRouter& router)
{
    // TakeWrites moves the positions on before the file is written, so a failed Append cannot be
    // repeated: that piece is gone from the text, and the notes have to say so.
    const FileError error = m_pFile->Append(m_text.TakeWrites(router));
    // Only the header's old blocks are written: they fit where the rest did not.
    if (error) EndNotes(CRecordingText::Ending::CutShort);
    return error;
}

FileError CRecordingFile::Close(const CRecordingText::TrainCut* cut)
{
    // Takes no writes itself, so the last Append has to come before. If the notes cannot be
    // written the file is still closed, and the notes' error is the one returned.
    if (FileError error = EndNotes(CRecordingText::Ending::Complete, cut)) {
        m_pFile->Close();
        return error;
    }
    return m_pFile->Close();
}

FileError CRecordingFile::EndNotes(CRecordingText::Ending ending, const CRecordingText::TrainCut* cut)
{
    const std::vector<std::string> notes = m_text.Notes(ending, cut);
    for (std::size_t index = 0; index < notes.size(); ++index) {
        if (FileError error = m_pFile->Overwrite(m_noteOffsets[index], notes[index])) return error;
    }
    return {};
}

std::string RecordingText(const port::CPortRouter& router)
{
    std::vector<std::size_t> written;
    for (std::size_t index = 0; index < port::kLogicalAddresses.size(); ++index) {
        const port::CPortRecord* record = router.Record(port::kLogicalAddresses[index]);
        if (record && (record->Log().Total() > 0 || record->Lost())) written.push_back(index);
    }
    // Has to read the port list before the next line moves it away. Edges at 0, 20000 and 50000 ns
    // give a unit of 10000 ns: at 100000 the first two would share a stamp, at 10000 they fall on
    // 0, 2 and 5.
    const std::uint64_t unitNs = CoarsestUnitNs(EdgeTimes(router, written));
    CRecordingText text(std::move(written), unitNs);
    // Taken before the header is built, because its notes need the drop counts found here: a log
    // that begins at write 500 yields "500 writes missing".
    const std::string writes = text.TakeWrites(router);
    return text.Header(CRecordingText::Ending::Complete) + writes;
}

}  // namespace scope
