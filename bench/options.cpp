// SPDX-License-Identifier: MIT
#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "report.h"

namespace bench {

namespace {

const char *const Usage =
    "usage: vastrel_bench [--entries N] [--files N] [--repeat N] [--startup-runs N]\n"
    "                     [--scroll-steps N] [--tmp DIR] [--only NAME,NAME...] [--smoke]\n"
    "  --scroll-steps N: scroll positions each way (default: every pixel of the thumb's travel)\n"
    "figures: run-100k undo-100k go-100k files-10k rss-100k-mb startup startup-instructions\n"
    "         log-scroll-ms cli-100k (files-10k also gives files-10k-floor; --smoke leaves\n"
    "         out startup-instructions)\n";

// strtoull reports overflow only through errno, which is therefore cleared first. "12x" fails
// because end stops at the x, an empty text because end never moves, and "0" by its value.
std::size_t number(const char *text, const char *option)
{
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value == 0)
        fail(std::string("not a positive number for ") + option + ": " + text);
    return static_cast<std::size_t>(value);
}

} // namespace

Options parseOptions(int argc, char **argv)
{
    Options options;
    // The child figures start this same program again through runChild, which does no PATH search,
    // so argv[0] has to work as a path.
    options.self = argv[0];
    bool sized = false;
    bool scrollStepsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. It must be called just once per option.
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                fail("missing value for " + arg);
            return argv[++i];
        };
        if (arg == "--entries") {
            options.entries = number(value(), "--entries");
            sized = true;
        } else if (arg == "--files") {
            options.files = number(value(), "--files");
            sized = true;
        } else if (arg == "--repeat") {
            options.repeat = static_cast<int>(number(value(), "--repeat"));
        } else if (arg == "--startup-runs") {
            options.startupRuns = static_cast<int>(number(value(), "--startup-runs"));
        } else if (arg == "--scroll-steps") {
            options.scrollSteps = static_cast<int>(number(value(), "--scroll-steps"));
            scrollStepsGiven = true;
        } else if (arg == "--tmp") {
            options.tmp = value();
        } else if (arg == "--only") {
            // "a,b" adds two names, and a second --only adds to the first. The names are not
            // checked here against the known figures.
            std::stringstream names(value());
            for (std::string name; std::getline(names, name, ',');)
                options.only.insert(name);
        } else if (arg == "--empty-window") {
            options.emptyWindow = value();
        } else if (arg == "--smoke") {
            options.smoke = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        } else {
            std::fputs(Usage, stderr);
            fail("unknown argument " + arg);
        }
    }
    // Applied after the loop, so it does not matter where --smoke stands among the arguments.
    if (options.smoke) {
        // One flag covers both sizes: giving either --entries or --files leaves both as they are.
        if (!sized) {
            options.entries = 300;
            options.files = 60;
        }
        // These are caps, not defaults: 5 becomes 2, a given 8 also becomes 2, and a given 1 stays
        // 1.
        options.repeat = std::min(options.repeat, 2);
        options.startupRuns = std::min(options.startupRuns, 2);
        // A minimum would not work here, since the default 0 stands for every pixel and would stay
        // 0; hence the separate flag.
        if (!scrollStepsGiven)
            options.scrollSteps = 10;
    }
    return options;
}

} // namespace bench
