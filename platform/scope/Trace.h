#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/scope/RecordingFile.h"

namespace scope {

// --trace FILE or ACHSPROBE_TRACE=FILE: every write of the run, whatever reaches the port,
// kept in FILE as VCD. During a train the writes wait in the ports' records;
// Append takes them to the file once the train is over. A file that cannot
// be made or written is told to the user, and the run goes on untraced.
class CTrace {
public:
    // setting names how the user asked for it, for the texts ("--trace").
    CTrace(const std::filesystem::path& file, const port::CPortRouter& router,
           std::string setting = port::kTraceVariable);
    // Takes the last writes to the file and closes it.
    ~CTrace();
    CTrace(const CTrace&) = delete;
    CTrace& operator=(const CTrace&) = delete;

    bool Active() const { return m_pFile != nullptr; }
    // Takes the last writes and closes the file, telling the train a signal
    // cut, if any; nothing more is traced.
    void End(const CRecordingText::TrainCut* cut = nullptr);
    // Whether path names the file this trace writes.
    bool WritesTo(const std::filesystem::path& path) const { return m_pFile && m_pFile->File().Is(path); }
    void Append();

private:
    void Stop(const FileError& error);

    const port::CPortRouter& m_router;
    std::string m_setting;
    std::unique_ptr<CRecordingFile> m_pFile;
};

}  // namespace scope
