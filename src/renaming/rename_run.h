// SPDX-License-Identifier: MIT
#pragma once
// The rename run: turns the window's inputs into renames and log lines, one line per attempt,
// and the rule by which the log's extent follows those lines. No window and no Qt here, so it
// also builds for Windows and runs against a fake file layer.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "renaming/file_services.h"
#include "renaming/paths.h"

namespace vastrel {

enum class RenameMode { Directory, IndividualFiles };
enum class CaseMode { Upper, Lower };

// Byte-wise: only ASCII letters change, so the result never depends on the locale and keeps its
// length.
std::string ApplyCase(std::string_view name, CaseMode mode);
// The same into `changed`, which keeps its memory from one name to the next.
void ApplyCase(std::string_view name, CaseMode mode, std::string &changed);

// What the window hands the run when Go is pressed.
struct RenameRequest {
    RenameMode renameMode = RenameMode::Directory;
    CaseMode caseMode = CaseMode::Lower;
    std::string directoryText; // as typed: not trimmed, not normalised
    std::vector<std::string> fileList;
    PathStyle style = NativePathStyle;
    // Only the lines of the entries that would change, each marked with DryRunMark, and no step:
    // the listing is read without the probe a run makes.
    bool dryRun = false;
};

// What ends each line of a dry run, in place of a step's outcome.
inline constexpr const char *DryRunMark = " (not done: dry run)";

// What a run did, beyond its lines: for a caller without a window, which reports it in its exit
// status.
struct RunSummary {
    std::size_t attempts = 0;
    std::size_t failed = 0;
    // How the directory's listing ended (CannotStart where the directory is none); files mode
    // reads none and leaves it Complete.
    ListingEnd listing = ListingEnd::Complete;
};

using LogLineSink = std::function<void(const std::string &line)>;

class RunJournal;

// The log line of one attempt; a failed move says so and why, so it cannot read as a success.
std::string RunLogLine(const std::string &oldPath, const std::string &newPath,
                       const MoveOutcome &outcome);
// The same written into `line`, a buffer the caller reuses for every line, with each path given
// as its directory part and its name.
void writeRunLogLine(std::string &line, std::string_view oldDirectory, std::string_view oldName,
                     std::string_view newDirectory, std::string_view newName,
                     const MoveOutcome &outcome);

// Renames as asked and hands each log line to onLine right after its attempt; the caller keeps
// the lines (the window's log does). Nothing is reported beyond the lines: a failed rename says
// so in its own. Each rename that changed a name goes into journal, when there is one. A sink
// may end the run between two attempts by throwing; the exception passes on.
RunSummary RenameRun(const RenameRequest &request, FileServices &files, const LogLineSink &onLine,
                     RunJournal *journal = nullptr);

// The log's extent only grows: the larger of the current extent and the width of each line, as
// measure gives it, first to last.
template <class Lines, class MeasureLineWidth>
int FitLogExtent(const Lines &lines, int currentExtent, MeasureLineWidth &&measure)
{
    int extent = currentExtent;
    for (const auto &line : lines) {
        const int width = measure(line);
        if (width > extent)
            extent = width;
    }
    return extent;
}

} // namespace vastrel
