// SPDX-License-Identifier: MIT
#pragma once
// Child processes of the benchmark: started, timed to their first line of output, and waited for.

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    double secondsToLine = 0; // from just before the start to the child's first line
    std::string line;
};

// Runs args[0] with the rest as its arguments; fails unless it reports a line and exits with 0.
ChildRun runChild(const std::vector<std::string> &args);

} // namespace bench
