// SPDX-License-Identifier: MIT
#include "renaming/rename_run.h"

#include "common/ascii_text.h"
#include "renaming/case_mover.h"

namespace vastrel {

namespace {

// The log line of one attempt; a failed move says so and why, so it cannot read as a success.
std::string logLine(const std::string &oldPath, const std::string &newPath,
                    const MoveOutcome &outcome)
{
    std::string line = oldPath + " >> " + newPath;
    if (!outcome.ok)
        line += " (failed: " + outcome.reason + ")";
    return line;
}

} // namespace

std::string ApplyCase(std::string_view name, CaseMode mode)
{
    // Every byte of a multi-byte character stays as it is.
    return mode == CaseMode::Upper ? toUpperAscii(name) : toLowerAscii(name);
}

void RenameRun(const RenameRequest &request, FileServices &files, const LogLineSink &onLine)
{
    CaseMover mover(files);
    auto logAttempt = [&](const std::string &oldPath, const std::string &newPath,
                          const MoveOutcome &outcome) {
        if (onLine)
            onLine(logLine(oldPath, newPath, outcome));
    };

    if (request.renameMode == RenameMode::Directory) {
        if (!files.IsExistingDirectory(request.directoryText))
            return;
        const std::string prefix = DirectoryPrefix(request.directoryText, request.style);
        // A listing that cannot start, or stops part-way, simply ends the walk.
        files.EnumerateEntries(prefix + "*", [&](const DirectoryEntry &entry) {
            // The directory flag alone marks a plain directory (and "." and ".."): left alone.
            if ((entry.attributes & ~attr::Directory) == 0)
                return;
            const std::string newName = ApplyCase(entry.name, request.caseMode);
            const MoveOutcome outcome = mover.move(prefix, entry.name, newName, NameSource::Listed);
            logAttempt(prefix + entry.name, prefix + newName, outcome);
        });
    } else {
        for (const std::string &listed : request.fileList) {
            if (!files.IsExistingFile(listed))
                continue;
            const SplitPath parts = SplitFilePath(listed, request.style);
            const std::string newName = ApplyCase(parts.name, request.caseMode);
            const MoveOutcome outcome =
                mover.move(parts.directory, parts.name, newName, NameSource::Typed);
            logAttempt(listed, parts.directory + newName, outcome);
        }
    }
}

} // namespace vastrel
