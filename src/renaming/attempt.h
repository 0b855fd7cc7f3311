// SPDX-License-Identifier: MIT
#pragma once
// What a run or an undo hands out for each entry it tries: the record of the attempt, and the
// one place its log line is made from it. Readers that need to know what happened (the tests, a
// count) read the record; only what is shown to a person is made into text.

#include <functional>
#include <string>
#include <string_view>

#include "renaming/file_services.h"

namespace vastrel {

// One attempt. Each path is its directory part joined to its name (either may be empty, the
// whole path then in the other). The views last until the sink returns.
struct Attempt {
    std::string_view oldDirectory;
    std::string_view oldName;
    std::string_view newDirectory;
    std::string_view newName;
    const MoveOutcome &outcome;
    bool dryRun = false; // a dry run's: no step was made, a success is only what would be tried
};

// What ends a dry run's line of success, in place of a step's outcome.
inline constexpr const char *DryRunMark = " (not done: dry run)";

using AttemptSink = std::function<void(const Attempt &attempt)>;

// The attempt's log line, written into `line`, a buffer the caller reuses for every line:
// "old >> new", and for a move not done " (failed: reason)" with where the entry was left, so
// that it cannot read as a success; a dry run's success ends with DryRunMark.
void writeLogLine(std::string &line, const Attempt &attempt);
// The same as a new string.
std::string logLine(const Attempt &attempt);

} // namespace vastrel
