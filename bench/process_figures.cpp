// SPDX-License-Identifier: MIT
// The figures taken in child processes, each a fresh program: rss-100k-mb, the peak memory of a
// window showing a large log, and startup, the program started until its window is painted,
// against a plain Qt window, in time and in instructions (callgrind's count, which the machine's
// load does not move). The children's bodies are here too; main() dispatches to them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "children.h"
#include "figures.h"
#include "forms/t_frm_about.h"
#include "forms/t_frm_main.h"
#include "paint_probe.h"
#include "pairs.h"

using namespace vastrel;

namespace bench {

using vastrel::CaseMode;

Figure rssFigure(const Options &options, EntryFolder &photos)
{
    std::printf("rss-100k-mb: peak resident memory of a process whose main window shows the "
                "log of %zu entries\n",
                photos.count());
    const CaseMode mode = photos.nextMode();
    const ChildRun run = runChild(
        {options.self, "--child-rss", photos.path(), mode == CaseMode::Upper ? "upper" : "lower"});
    photos.passed(mode, "the window in the child");
    long kb = 0, beforeKb = 0, afterKb = 0;
    std::size_t lines = 0;
    int extent = 0;
    check(std::sscanf(run.line.c_str(), "rss-kb %ld lines %zu extent %d before %ld after %ld", &kb,
                      &lines, &extent, &beforeKb, &afterKb)
              == 5,
          "unexpected answer from the child: " + run.line);
    check(lines == photos.count(), "the child's log holds " + std::to_string(lines) + " lines");
    const ChildRun empty = runChild({options.emptyWindow});
    long emptyKb = 0;
    std::sscanf(empty.line.c_str(), "painted %ld", &emptyKb);
    std::printf("  peak %.1f MB with %zu lines (extent %d px); resident %.1f MB with the window "
                "shown before the run, %.1f MB after it; an empty Qt window: %.1f MB\n",
                kb / 1024.0, lines, extent, beforeKb / 1024.0, afterKb / 1024.0, emptyKb / 1024.0);
    return {"rss-100k-mb", kb / 1024.0, 45};
}

Figure startupFigure(const Options &options)
{
    std::printf("startup: process start to the main window shown and painted, against a Qt "
                "Widgets window showing one label; %d pairs\n",
                options.startupRuns);
    // The floor is a window with text, since starting the font system (fontconfig) is what
    // any window with text pays for.
    const std::vector<std::string> program{options.self, "--child-startup"};
    const std::vector<std::string> labelled{options.emptyWindow, "--text"};
    const std::vector<std::string> empty{options.emptyWindow};
    const Pairs pairs = alternate(
        options.startupRuns, [&] { return runChild(labelled).secondsToLine; },
        [&] { return runChild(program).secondsToLine; });
    // For the reader: the same window without its label.
    Samples bare;
    for (int i = 0; i < std::max(2, options.startupRuns / 2); ++i)
        bare.add(runChild(empty).secondsToLine);
    std::printf("  empty window   %s\n", describe(bare, 1000, " ms").c_str());
    printPairs("main window", pairs, "with one label");
    return {"startup", pairs.ratio.median(), 1.10};
}

namespace {

// A program found on PATH, or none.
std::optional<std::string> onPath(const std::string &program)
{
    const char *path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / program;
        std::error_code error;
        if (!folder.empty() && std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    }
    return std::nullopt;
}

// The instructions a program runs from its start to its first paint (the probe ends it there),
// as callgrind counts them.
double instructionsToPaint(const std::string &valgrind, const std::string &folder,
                           const std::vector<std::string> &program)
{
    const std::string out = folder + "/callgrind.out";
    std::vector<std::string> args{valgrind, "--tool=callgrind", "-q",
                                  "--callgrind-out-file=" + out};
    args.insert(args.end(), program.begin(), program.end());
    runChild(args);
    std::ifstream profile(out);
    double total = 0;
    for (std::string line; std::getline(profile, line);) {
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
    }
    std::filesystem::remove(out);
    check(total > 0, "no instruction count in callgrind's profile " + out);
    return total;
}

} // namespace

Figure startupInstructionsFigure(const Options &options)
{
    const std::optional<std::string> valgrind = onPath("valgrind");
    std::printf("startup-instructions: instructions from the start to the first paint, the main "
                "window against the one-label window, by callgrind\n");
    check(valgrind.has_value(), "no valgrind on PATH for startup-instructions");
    TempFolder folder(options.tmp);
    // The count hardly moves from run to run; two pairs show that it does not.
    Samples program, labelled, ratio;
    for (int i = 0; i < 2; ++i) {
        const double window =
            instructionsToPaint(*valgrind, folder.path(), {options.self, "--child-startup"});
        const double label =
            instructionsToPaint(*valgrind, folder.path(), {options.emptyWindow, "--text"});
        program.add(window);
        labelled.add(label);
        ratio.add(window / label);
    }
    std::printf("  with one label %s\n", describe(labelled, 1e-6, " M").c_str());
    std::printf("  main window    %s\n", describe(program, 1e-6, " M").c_str());
    std::printf("  ratio of pairs %s\n", describeRatio(ratio).c_str());
    return {"startup-instructions", ratio.median(), 1.12};
}

// The program body with the probe: start-up to the main window shown and painted.
int childStartup(int argc, char **argv)
{
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    application.createForm(frmMain);
    if (!frmMain)
        return 1;
    new PaintProbe(frmMain);
    application.createForm(frmAbout);
    return application.run();
}

// The peak memory of a process whose main window shows the log of a run over `directory`.
int childRss(int argc, char **argv, const std::string &directory, CaseMode mode)
{
    RequireDerivedFormResource = true;
    application.initialize(argc, argv);
    std::size_t lines = 0;
    int extent = 0;
    {
        Window window;
        window.directoryMode(directory);
        const long beforeKb = residentKb();
        std::size_t expected = 0;
        for (const auto &entry : std::filesystem::directory_iterator(directory))
            expected += entry.is_directory() ? 0 : 1;
        window.go(mode, expected);
        window.log().viewport()->repaint();
        lines = static_cast<std::size_t>(window.log().count());
        extent = window.log().scrollWidth();
        std::printf("rss-kb %ld lines %zu extent %d before %ld after %ld\n", peakResidentKb(),
                    lines, extent, beforeKb, residentKb());
        std::fflush(stdout);
    }
    std::_Exit(0);
}

} // namespace bench
