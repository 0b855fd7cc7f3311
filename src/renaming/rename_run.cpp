#include "renaming/rename_run.h"

#include <algorithm>

#include "renaming/case_mover.h"

namespace vastrel {

namespace {

bool isSeparator(char c, PathStyle style)
{
    if (style == PathStyle::Posix)
        return c == '/';
    return c == '\\' || c == '/' || c == ':';
}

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
    // Byte-wise on purpose: only ASCII letters change, every byte of a multi-byte character
    // stays, so the result never depends on the locale and keeps its length.
    std::string result(name);
    for (char &c : result) {
        const auto b = static_cast<unsigned char>(c);
        if (mode == CaseMode::Upper && b >= 0x61 && b <= 0x7A)
            c = static_cast<char>(b - 0x20);
        else if (mode == CaseMode::Lower && b >= 0x41 && b <= 0x5A)
            c = static_cast<char>(b + 0x20);
    }
    return result;
}

std::string DirectoryPrefix(std::string_view directoryText, PathStyle style)
{
    std::string prefix(directoryText);
    if (!prefix.empty()) {
        const char last = prefix.back();
        if (last == '/' || (style == PathStyle::Windows && last == '\\'))
            return prefix;
    }
    prefix += style == PathStyle::Windows ? '\\' : '/';
    return prefix;
}

SplitPath SplitFilePath(std::string_view path, PathStyle style)
{
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1], style))
            return {std::string(path.substr(0, i)), std::string(path.substr(i))};
    }
    return {std::string(), std::string(path)};
}

int FitLogExtent(const std::vector<std::string> &lines, int currentExtent,
                 const MeasureLineWidth &measure)
{
    int extent = currentExtent;
    if (!measure)
        return extent;
    for (const std::string &line : lines) {
        const int width = measure(line);
        if (width > extent)
            extent = width;
    }
    return extent;
}

RenameRunResult RenameRun(RenameMode renameMode, CaseMode caseMode,
                          const std::string &directoryText,
                          const std::vector<std::string> &fileList, int currentExtent,
                          FileServices &files, const MeasureLineWidth &measure,
                          const LogLineSink &onLine, PathStyle style, KeptLines kept)
{
    RenameRunResult result;
    result.extent = currentExtent;
    // Without kept lines the extent grows line by line, in the same order, to the same value;
    // it is written to the result only when the run has ended.
    int streamedExtent = currentExtent;

    CaseMover mover(files);
    auto logAttempt = [&](const std::string &oldPath, const std::string &newPath,
                          const MoveOutcome &outcome) {
        if (kept == KeptLines::All) {
            result.lines.push_back(logLine(oldPath, newPath, outcome));
            if (onLine)
                onLine(result.lines.back());
            return;
        }
        const std::string line = logLine(oldPath, newPath, outcome);
        if (onLine)
            onLine(line);
        if (measure)
            streamedExtent = std::max(streamedExtent, measure(line));
    };

    if (renameMode == RenameMode::Directory) {
        if (!files.IsExistingDirectory(directoryText))
            return result;
        const std::string prefix = DirectoryPrefix(directoryText, style);
        // A listing that cannot start, or stops part-way, simply ends the walk.
        files.EnumerateEntries(prefix + "*", [&](const DirectoryEntry &entry) {
            // The directory flag alone marks a plain directory (and "." and ".."): left alone.
            if ((entry.attributes & ~attr::Directory) == 0)
                return;
            const std::string newName = ApplyCase(entry.name, caseMode);
            const MoveOutcome outcome = mover.Move(prefix, entry.name, newName, NameSource::Listed);
            logAttempt(prefix + entry.name, prefix + newName, outcome);
        });
    } else {
        for (const std::string &listed : fileList) {
            if (!files.IsExistingFile(listed))
                continue;
            const SplitPath parts = SplitFilePath(listed, style);
            const std::string newName = ApplyCase(parts.name, caseMode);
            const MoveOutcome outcome =
                mover.Move(parts.directory, parts.name, newName, NameSource::Typed);
            logAttempt(listed, parts.directory + newName, outcome);
        }
    }

    result.extent = kept == KeptLines::All ? FitLogExtent(result.lines, currentExtent, measure)
                                           : streamedExtent;
    return result;
}

} // namespace vastrel
