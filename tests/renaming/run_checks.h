#pragma once
// What the tests of the rename run look for in its log and in a directory afterwards.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace vastrel::testing {

// Log lines that say their rename failed.
inline std::size_t failedLines(const std::vector<std::string> &lines)
{
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string &line) {
        return line.find(" (failed: ") != std::string::npos;
    }));
}

// A two-step rename goes through a temporary name in the same directory; none may stay.
inline bool anyTemporary(const std::vector<std::string> &names)
{
    return std::any_of(names.begin(), names.end(),
                       [](const std::string &name) { return name.find(".vastrel-") != std::string::npos; });
}

} // namespace vastrel::testing
