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
        // The walk and the renames go through one open directory. A listing that cannot start
        // processes nothing; one that stops part-way processes what it read.
        std::vector<DirectoryEntry> entries;
        mover.list(prefix, entries);
        for (const DirectoryEntry &entry : entries) {
            // The directory flag alone marks a plain directory (and "." and ".."): left alone.
            if ((entry.attributes & ~attr::Directory) == 0)
                continue;
            const std::string newName = ApplyCase(entry.name, request.caseMode);
            // A name that stands in for one without an exact spelling is never acted on.
            logAttempt(prefix + entry.name, prefix + newName,
                       entry.exactName ? mover.move(prefix, entry.name, newName)
                                       : MoveOutcome{false, UnconvertibleNameReason});
        }
    } else {
        for (const std::string &listed : request.fileList) {
            if (!files.IsExistingFile(listed))
                continue;
            const SplitPath parts = SplitFilePath(listed, request.style);
            const std::string newName = ApplyCase(parts.name, request.caseMode);
            logAttempt(listed, parts.directory + newName,
                       mover.move(parts.directory, parts.name, newName));
        }
    }
}

} // namespace vastrel
