#include "platform/scope/Trace.h"

#include <cstdio>
#include <cstdlib>

#include "platform/port/PortReporter.h"
#include "platform/port/PortSettings.h"
#include "platform/scope/OutputFileErrors.h"

namespace scope {

CTrace::CTrace(const std::filesystem::path& file, const port::CPortRouter& router)
    : m_router(router)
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
                 port::SettingName(port::kTraceVariable).c_str(), error.english.c_str());
    port::Report(texts::TraceStopped(error.german));
}

std::unique_ptr<CTrace> TraceFromEnvironment(const port::CPortRouter& router)
{
    const char* file = std::getenv(port::kTraceVariable);
    if (!file || !*file) return nullptr;
    return std::make_unique<CTrace>(file, router);
}

}  // namespace scope
