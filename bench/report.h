// SPDX-License-Identifier: MIT
#pragma once
// How a benchmark reports: a failed check ends it, and its last lines are one
// "figure NAME VALUE TARGET" line per figure, lower is better, which ./dev bench reads (TARGET "-"
// for a figure printed for the reader, with no target of its own); where the
// system tells the machine's load, the line ends with "load L", the one-minute load average
// when the figure was taken, for the reader to weigh the figure by.

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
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

// The one-minute load average from /proc/loadavg; negative where there is none (Windows).
inline double machineLoad()
{
    double load = -1;
    if (std::FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

// The target of a figure that has none.
inline constexpr double NoTarget = -1;

struct Figure {
    Figure(std::string name, double value, double target)
        : name(std::move(name)), value(value), target(target), load(machineLoad())
    {
    }
    std::string name;
    double value;
    double target;
    double load; // when the figure was taken
};

inline void printFigures(const std::vector<Figure> &figures)
{
    for (const Figure &figure : figures) {
        std::printf("figure %s %.3f", figure.name.c_str(), figure.value);
        if (figure.target >= 0)
            std::printf(" %g", figure.target);
        else
            std::printf(" -");
        if (figure.load >= 0)
            std::printf(" load %.1f", figure.load);
        std::printf("\n");
    }
}

} // namespace bench
