// SPDX-License-Identifier: MIT
// The figures taken in child processes, each a fresh program: rss-100k-mb, the peak memory of a
// window showing a large log, and startup, the program started until its window is painted,
// against a plain Qt window. The children's bodies are here too; main() dispatches to them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    return {"rss-100k-mb", kb / 1024.0, 60};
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
