#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/port/FileError.h"
#include "platform/port/OutputFile.h"
#include "platform/port/PortRouter.h"
#include "platform/port/VcdWriter.h"

namespace port {

// The writes to LPT 1 and LPT 2 as a VCD file, taken from their ports'
// records: all that is kept at once, or piece by piece between trains.
class CRecordingFile {
public:
    static std::unique_ptr<CRecordingFile> Create(const std::filesystem::path& path, FileError& error);

    // Appends every write since the last call, oldest first. Writes that the
    // records dropped before they got here are counted in the header.
    FileError Append(const CPortRouter& router);
    FileError Close() { return m_pFile->Close(); }

private:
    struct Source {
        const CPortRecord* record = nullptr;
        std::uint64_t next = 0;      // the number of the next write to take
        std::uint64_t dropped = 0;
        std::uint64_t noteOffset = 0;
        bool lostTaken = false;
    };

    explicit CRecordingFile(std::unique_ptr<COutputFile> file);

    std::unique_ptr<COutputFile> m_pFile;
    CVcdWriter m_vcd;
    std::array<Source, kLogicalAddresses.size()> m_sources{};
};

// Every write the records of LPT 1 and LPT 2 still hold.
FileError SaveRecording(const std::filesystem::path& path, const CPortRouter& router);

}  // namespace port
