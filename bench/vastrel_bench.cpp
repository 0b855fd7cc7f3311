// SPDX-License-Identifier: MIT
// The benchmark behind ./dev bench. Each figure is measured against its limit in the same process
// run, the two alternating, so that the machine's noise falls on both alike. The limit of a rename
// figure is the bare loop: read the directory once (or take the listed files), then one no-replace
// rename per entry to its target name; no log, no measuring. The listed files are also measured
// against their floor, what files mode must do at the least: the type test before each rename.
// The last lines of the output are one "figure NAME VALUE TARGET" line per figure, lower is
// better.

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "app/application.h"
#include "figures.h"

using namespace vastrel;

namespace bench {

namespace {

int runBench(int argc, char **argv, const Options &options)
{
    std::printf("vastrel_bench: %zu entries, %zu listed files, %d pairs per figure%s; "
                "platform %s; folders under %s\n",
                options.entries, options.files, options.repeat, options.smoke ? " (smoke)" : "",
                qgetenv("QT_QPA_PLATFORM").constData(), options.tmp.c_str());
    std::fflush(stdout);

    std::vector<Figure> figures;
    {
        TempFolder tmp(options.tmp);
        const bool needPhotos = options.wanted("run-100k") || options.wanted("undo-100k")
                                || options.wanted("go-100k") || options.wanted("log-scroll-ms")
                                || options.wanted("rss-100k-mb") || options.wanted("cli-100k");
        std::optional<EntryFolder> photos;
        if (needPhotos)
            photos.emplace(tmp.path() + "/Photos", options.entries, "photo_%06zu_holiday.jpg");

        application.initialize(argc, argv);
        {
            Window window;
            if (options.wanted("run-100k"))
                figures.push_back(runFigure(options, *photos, window.log().font()));
            if (options.wanted("undo-100k"))
                figures.push_back(undoFigure(options, *photos));
            if (options.wanted("go-100k") || options.wanted("log-scroll-ms")) {
                if (options.wanted("go-100k"))
                    figures.push_back(goFigure(options, window, *photos));
                else
                    fillLog(window, *photos);
                if (options.wanted("log-scroll-ms"))
                    figures.push_back(scrollFigure(options, window));
            }
            if (options.wanted("files-10k")) {
                EntryFolder docs(tmp.path() + "/Documents", options.files,
                                 "document_%05zu_report.txt");
                for (Figure &figure : filesFigures(options, window, docs))
                    figures.push_back(std::move(figure));
            }
        }
        // With no window left, run() only releases the Qt application object, here rather
        // than among the static destructors at exit.
        application.run();
        if (options.wanted("rss-100k-mb"))
            figures.push_back(rssFigure(options, *photos));
        if (options.wanted("cli-100k"))
            figures.push_back(cliFigure(options, *photos, tmp.path()));
    }
    if (options.wanted("startup"))
        figures.push_back(startupFigure(options));
    // Two runs under callgrind take longer than the whole smoke run.
    if (options.wanted("startup-instructions") && !options.smoke)
        figures.push_back(startupInstructionsFigure(options));

    printFigures(figures);
    return 0;
}

} // namespace

} // namespace bench

int main(int argc, char **argv)
{
    using bench::BenchFailure;
    using vastrel::CaseMode;
    // Every figure is defined on the offscreen platform; the children inherit it.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc >= 2 && std::strcmp(argv[1], "--child-startup") == 0)
        return bench::childStartup(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--child-rss") == 0) {
        try {
            return bench::childRss(argc, argv, argv[2],
                                   std::strcmp(argv[3], "upper") == 0 ? CaseMode::Upper
                                                                      : CaseMode::Lower);
        } catch (const BenchFailure &failure) {
            std::fprintf(stderr, "vastrel_bench: %s\n", failure.what());
            std::_Exit(1);
        }
    }
    try {
        const bench::Options options = bench::parseOptions(argc, argv);
        return bench::runBench(argc, argv, options);
    } catch (const BenchFailure &failure) {
        // The folders are gone by now; Qt's objects may still stand, so no static clean-up.
        std::fprintf(stderr, "vastrel_bench: %s\n", failure.what());
        std::fflush(stdout);
        std::_Exit(1);
    }
}
