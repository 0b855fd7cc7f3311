// SPDX-License-Identifier: MIT
#pragma once
// How a benchmark reports: a failed check ends it, and its last lines are one
// "figure NAME VALUE TARGET" line per figure, lower is better, which ./dev bench reads.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// Thrown rather than exiting, so the temporary folders are removed on the way out.
struct BenchFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail(const std::string &message) { throw BenchFailure(message); }

inline void check(bool condition, const std::string &message)
{
    if (!condition)
        fail(message);
}

struct Figure {
    std::string name;
    double value;
    double target;
};

inline void printFigures(const std::vector<Figure> &figures)
{
    for (const Figure &figure : figures)
        std::printf("figure %s %.3f %g\n", figure.name.c_str(), figure.value, figure.target);
}

} // namespace bench
