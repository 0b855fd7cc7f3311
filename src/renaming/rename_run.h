// SPDX-License-Identifier: MIT
#pragma once
// The rename run: turns the window's inputs into renames, one record per attempt. No window and
// no Qt here, so it also builds for Windows and runs against a fake file layer.

#include <string>
#include <string_view>
#include <vector>

#include "renaming/attempt.h"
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
    // the listing is read without the probe a run makes. A twin in that listing fails as in the
    // run.
    bool dryRun = false;
};

// What a run did, beyond its lines: for a caller without a window, which reports it in its exit
// status.
struct RunSummary {
    std::size_t attempts = 0;
    std::size_t failed = 0;
    // How the directory's listing ended (CannotStart where the directory is none); files mode
    // reads none and leaves it Complete.
    ListingEnd listing = ListingEnd::Complete;
};

class RunJournal;

// Renames as asked and hands the record of each attempt to onAttempt right after it; the caller
// keeps what it needs (the window makes the log's lines). Nothing is reported beyond the
// records and the summary: a failed rename says so in its own. Each rename that changed a name
// goes into journal, when there is one. A sink may end the run between two attempts by
// throwing; the exception passes on.
RunSummary RenameRun(const RenameRequest &request, FileServices &files,
                     const AttemptSink &onAttempt, RunJournal *journal = nullptr);

} // namespace vastrel
