/*
 * Writes the ports' records to a VCD file, in one go through SaveRecording or in pieces through
 * repeated calls of Append. Create writes the header first and remembers where each port's drop
 * note stands in it. Append then takes from each record what is new since the last call, merges
 * the ports by time, appends the text and rewrites the notes whose counts have grown. The Source
 * entries carry each port's position from one call to the next.
 */
#include "platform/port/RecordingFile.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace port {
namespace {

std::string ScopeName(std::size_t index)
{
    return "lpt" + std::to_string(index + 1);
}

std::string DropText(std::size_t index, std::uint64_t dropped)
{
    if (dropped == 0) return ScopeName(index) + ": no write missing";
    return ScopeName(index) + ": " + std::to_string(dropped)
        + " writes missing, dropped from the record before they were written out";
}

// Always as wide as the widest count needs, so that it can be rewritten in place.
std::string DropNote(std::size_t index, std::uint64_t dropped)
{
    // The largest count has 20 digits and gives the longest text, so the resize below pads with
    // spaces and never cuts.
    const std::size_t width = DropText(index, std::numeric_limits<std::uint64_t>::max()).size();
    std::string note = DropText(index, dropped);
    note.resize(width, ' ');
    return note;
}

std::vector<std::string> Scopes()
{
    std::vector<std::string> scopes;
    for (std::size_t index = 0; index < kLogicalAddresses.size(); ++index) scopes.push_back(ScopeName(index));
    return scopes;
}

// One event of either port, held until the events of both can be sorted together.
struct Item {
    std::uint64_t ns;
    std::size_t scope;
    std::uint8_t value;
    bool lost;  // not a write: where the port's hardware stopped
};

}  // namespace

CRecordingFile::CRecordingFile(std::unique_ptr<COutputFile> file)
    : m_pFile(std::move(file))
    , m_vcd(Scopes())
{
}

std::unique_ptr<CRecordingFile> CRecordingFile::Create(const std::filesystem::path& path, FileError& error)
{
    std::unique_ptr<COutputFile> file = COutputFile::Create(path, error);
    if (!file) return nullptr;
    std::unique_ptr<CRecordingFile> recording(new CRecordingFile(std::move(file)));
    std::vector<std::string> notes;
    for (std::size_t index = 0; index < kLogicalAddresses.size(); ++index) notes.push_back(DropNote(index, 0));
    const std::string header = recording->m_vcd.Header(notes);
    for (std::size_t index = 0; index < kLogicalAddresses.size(); ++index) {
        // Each note begins with its own scope name, so the search cannot hit the other port's. The
        // header is the first text appended, which makes this offset good for Overwrite later.
        recording->m_sources[index].noteOffset = header.find(notes[index]);
    }
    if ((error = recording->m_pFile->Append(header))) return nullptr;
    return recording;
}

FileError CRecordingFile::Append(const CPortRouter& router)
{
    std::vector<Item> items;
    std::array<bool, kLogicalAddresses.size()> newDrops{};
    for (std::size_t index = 0; index < m_sources.size(); ++index) {
        Source& source = m_sources[index];
        const CPortRecord* record = router.Record(kLogicalAddresses[index]);
        // A router that started over has new records, counted from 0.
        if (record != source.record || (record && source.next > record->Log().Total())) {
            // The dropped count is left alone: it belongs to the whole file, not to one record.
            source.record = record;
            source.next = 0;
            source.lostTaken = false;
        }
        if (!record) continue;
        const CWriteLog& log = record->Log();
        if (source.next < log.First()) {
            // With next at 10 and the log's first write now 25, writes 10 to 24 are gone: 15 are
            // added and reading goes on at 25.
            source.dropped += log.First() - source.next;
            source.next = log.First();
            newDrops[index] = true;
        }
        for (; source.next < log.Total(); ++source.next) {
            const WriteRecord& write = log.At(source.next);
            items.push_back({write.ns, index, write.value, false});
        }
        // The mark is taken once per record, or each later call would write it again.
        if (record->Lost() && !source.lostTaken) {
            items.push_back({record->Lost()->ns, index, 0, true});
            source.lostTaken = true;
        }
    }
    // Items were collected port by port. A stable sort keeps writes with equal times in the order
    // they were made, and a loss mark behind its own port's writes of that time.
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
    if (FileError error = m_pFile->Append(text)) return error;
    for (std::size_t index = 0; index < m_sources.size(); ++index) {
        if (!newDrops[index]) continue;
        const Source& source = m_sources[index];
        if (FileError error = m_pFile->Overwrite(source.noteOffset, DropNote(index, source.dropped))) return error;
    }
    return {};
}

// A new file starts reading at write 0, so whatever the records have already dropped is counted as
// missing in its header.
FileError SaveRecording(const std::filesystem::path& path, const CPortRouter& router)
{
    FileError error;
    std::unique_ptr<CRecordingFile> file = CRecordingFile::Create(path, error);
    if (!file) return error;
    if ((error = file->Append(router))) return error;
    return file->Close();
}

}  // namespace port
