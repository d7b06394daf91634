/*
 * Feeds the run's port writes into a recording file, with m_pFile as the on/off switch: the first
 * file error resets it, is told to the user, and turns later Append and End calls into no-ops.
 */
#include "platform/scope/Trace.h"

#include <cstdio>
#include <utility>

#include "platform/scope/OutputFileErrors.h"

namespace scope {

CTrace::CTrace(const std::filesystem::path& file, const port::CPortRouter& router, std::string setting)
    : m_router(router)
    , m_setting(std::move(setting))
{
    FileError error;
    m_pFile = CRecordingFile::Create(file, error);
    if (error) Stop(error);
}

CTrace::~CTrace() { End(); }

void CTrace::End(const CRecordingText::TrainCut* cut)
{
    if (!m_pFile) return;
    Append();
    // Append may have failed and let go of the file through Stop, so the pointer is tested again
    // before Close.
    if (!m_pFile) return;
    if (const FileError error = m_pFile->Close(cut)) {
        Stop(error);
        return;
    }
    m_pFile.reset();
}

void CTrace::Append()
{
    if (!m_pFile) return;
    if (const FileError error = m_pFile->Append(m_router)) Stop(error);
}

void CTrace::Stop(const FileError& error)
{
    m_pFile.reset();
    std::fprintf(stderr, "Achsprobe: %s: %s; the rest of the run is not traced.\n",
                 m_setting.c_str(), error.english.c_str());
    m_router.Report(texts::TraceStopped(error.german, m_setting));
}

}  // namespace scope
