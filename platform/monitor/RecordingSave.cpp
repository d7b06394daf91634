#include "platform/monitor/RecordingSave.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <QSaveFile>

#include "platform/scope/OutputFile.h"
#include "platform/scope/OutputFileErrors.h"
#include "platform/scope/RecordingFile.h"

namespace monitor {
namespace {

// The terminal is told in English: Qt's reason is in the user's language, so
// the system's own words are taken where the failed call left them.
std::string EnglishReason(int error, const QSaveFile& file)
{
    return error ? std::strerror(error) : file.errorString().toStdString();
}

}  // namespace

scope::FileError SaveRecording(const std::filesystem::path& path, const port::CPortRouter& router,
                              const scope::CTrace* trace)
{
    const std::string name = path.string();
    const std::string shown = scope::TerminalPath(path);
    if (trace && trace->WritesTo(path)) {
        return {"save " + shown + ": the trace file of this run", scope::texts::IsTheTrace(name)};
    }
    // A new file renamed over a device would replace the device node.
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)
        && !std::filesystem::is_directory(status)) {
        return {"save " + shown + ": not a regular file", scope::texts::SaveNotToAFile(name)};
    }

    // Another run's trace is not replaced, and none begins here until the save is done.
    scope::FileError locked;
    const std::unique_ptr<scope::CReplaceLock> lock = scope::CReplaceLock::Take(path, locked);
    if (!lock) return locked;

    QSaveFile file(QString::fromStdString(name));
    // Unbuffered: a failed write is told with its own reason, not at commit as an unknown one.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const std::string english = EnglishReason(errno, file);
        const std::string reason = file.errorString().toStdString();
        return {"open " + shown + ": " + english, scope::texts::CannotCreateFile(name, reason)};
    }
    const std::string text = scope::RecordingText(router);
    // A short write has no reason attached; the write after it fails with one.
    qint64 done = 0;
    errno = 0;
    for (qint64 written = 0; done < static_cast<qint64>(text.size()); done += written) {
        written = file.write(text.data() + done, static_cast<qint64>(text.size()) - done);
        if (written <= 0) break;
    }
    if (done != static_cast<qint64>(text.size()) || !file.commit()) {
        const std::string english = EnglishReason(errno, file);
        const std::string reason = file.errorString().toStdString();
        return {"write " + shown + ": " + english, scope::texts::CannotWriteFile(name, reason)};
    }
    // Qt gives the new file the rights the user has on the old one: for root
    // that is writable, whatever the old file said of itself.
    if (std::filesystem::is_regular_file(status)) std::filesystem::permissions(path, status.permissions(), ignored);
    return {};
}

}  // namespace monitor
