// SPDX-License-Identifier: MIT
#pragma once
// The window benchmark's command line: the sizes, the repeats, where its folders go and which
// figures to run. --smoke shrinks whatever was not given, so every figure still runs once.

#include <cstddef>
#include <set>
#include <string>

namespace bench {

struct Options {
    std::size_t entries = 100000;
    std::size_t files = 10000;
    int repeat = 5;       // measured pairs per rename figure
    int startupRuns = 20; // pairs of program starts
    int scrollSteps = 0;  // scroll bar positions each way; 0: every pixel of the thumb's travel
    std::string tmp = "/tmp";
    std::set<std::string> only;
    bool smoke = false;
    std::string emptyWindow = VASTREL_BENCH_EMPTY_WINDOW;
    std::string program = VASTREL_BENCH_PROGRAM; // the real program, for cli-100k
    std::string self;

    bool wanted(const std::string &figure) const { return only.empty() || only.count(figure) > 0; }
};

// Fails on anything it does not know; --help prints the usage and ends the program.
Options parseOptions(int argc, char **argv);

} // namespace bench
