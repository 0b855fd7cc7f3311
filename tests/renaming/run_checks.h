// SPDX-License-Identifier: MIT
#pragma once
// What the tests of the rename run look for in its log and in a directory afterwards.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "controls/log_extent.h"
#include "renaming/rename_run.h"

namespace vastrel::testing {

inline int byteWidth(const std::string &line) { return static_cast<int>(line.size()); }

// A run's log as the window keeps it: the lines in the order the sink received them, and the
// extent the window then sets (one pixel per byte here).
struct RunLog {
    std::vector<std::string> lines;
    int extent = 0;
};

inline RunLog runLogged(const RenameRequest &request, FileServices &files, int currentExtent = 0)
{
    RunLog log;
    RenameRun(request, files,
              [&](const Attempt &attempt) { log.lines.push_back(logLine(attempt)); });
    log.extent = FitLogExtent(log.lines, currentExtent, byteWidth);
    return log;
}

// Log lines that say their rename failed.
inline std::size_t failedLines(const std::vector<std::string> &lines)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](const std::string &line) {
            return line.find(" (failed: ") != std::string::npos;
        }));
}

// A two-step rename goes through a temporary name in the same directory; none may stay.
inline bool anyTemporary(const std::vector<std::string> &names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string &name) {
        return name.find(".vastrel-") != std::string::npos;
    });
}

} // namespace vastrel::testing
