#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/scope/OutputFileErrors.h"
#include "platform/scope/OutputFile.h"
#include "platform/port/PortRouter.h"
#include "platform/scope/VcdWriter.h"

namespace scope {

// The writes to LPT 1 and LPT 2, or to some of them, as VCD text, taken from
// their ports' records piece by piece, oldest first.
class CRecordingText {
public:
    // How the text ends, as the header's notes tell it per port.
    enum class Ending {
        Open,      // still being written: a reader may find it cut short
        Complete,  // every write that the records kept
        CutShort,  // a write of the file failed: what came after is missing
    };

    // Both ports in nanoseconds: what a trace, whose header comes before its
    // writes, can promise.
    CRecordingText();
    // The ports by index (0 for LPT 1), times in units of unitNs.
    CRecordingText(std::vector<std::size_t> ports, std::uint64_t unitNs);

    // Every write since the last call as value changes. Writes that the
    // records dropped before they got here are counted.
    std::string TakeWrites(const port::CPortRouter& router);

    // A train that a signal ended part-way: the process was being ended.
    struct TrainCut {
        std::size_t port = 0;   // by index, 0 for LPT 1
        std::string signal;     // its name, "SIGTERM"
        int steps = 0;          // that went out
        int of = 0;             // of the train's steps
    };

    std::string Header(Ending ending) const { return m_vcd.Header(Notes(ending)); }
    // One per port, each as wide as any other ending's, so that one can be
    // written over another in place. A complete one tells the cut train.
    std::vector<std::string> Notes(Ending ending, const TrainCut* cut = nullptr) const;

private:
    struct Source {
        const port::CPortRecord* record = nullptr;
        std::uint64_t next = 0;  // the number of the next write to take
        std::uint64_t dropped = 0;
        bool lostTaken = false;
    };

    // TakeWrites where only the port at `index` has new writes and no loss is untold.
    std::string TakeWritesOf(std::size_t index, const port::CPortRouter& router);

    std::vector<std::size_t> m_ports;
    CVcdWriter m_vcd;
    std::vector<Source> m_sources;
};

// ACHSPROBE_TRACE's file: the header, then the writes appended between
// trains. Its notes say "open" until it is closed, and then what is missing.
class CRecordingFile {
public:
    static std::unique_ptr<CRecordingFile> Create(const std::filesystem::path& path, FileError& error);

    // On failure the notes are turned to "cut short", where the file lets us.
    FileError Append(const port::CPortRouter& router);
    FileError Close(const CRecordingText::TrainCut* cut = nullptr);

    const COutputFile& File() const { return *m_pFile; }

private:
    explicit CRecordingFile(std::unique_ptr<COutputFile> file);
    FileError EndNotes(CRecordingText::Ending ending, const CRecordingText::TrainCut* cut = nullptr);

    std::unique_ptr<COutputFile> m_pFile;
    CRecordingText m_text;
    std::vector<std::uint64_t> m_noteOffsets;
};

// Every write the records of LPT 1 and LPT 2 still hold, as a whole VCD file
// of the ports that were written, in the coarsest unit that keeps their
// edges apart.
std::string RecordingText(const port::CPortRouter& router);

}  // namespace scope
