// SPDX-License-Identifier: MIT
// The figures of the main window driven as a user drives it: go-100k and files-10k click Go in
// either mode against the bare loop; log-scroll-ms scrolls the log of a large run.

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "figures.h"
#include "pairs.h"

using namespace vastrel;

namespace bench {

using vastrel::CaseMode;

namespace {

// The pixels the scroll bar's thumb can move along its groove; at least 1.
int thumbTravel(const QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.sliderPosition = bar->value();
    option.sliderValue = bar->value();
    QStyle *style = bar->style();
    const QRect groove =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const QRect thumb =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    return std::max(1, groove.height() - thumb.height());
}

} // namespace

Figure goFigure(const Options &options, Window &window, EntryFolder &photos)
{
    std::printf("go-100k: btnGoClick in the main window over %zu entries, until the log is "
                "shown and the loop is idle\n",
                photos.count());
    window.directoryMode(photos.path());
    auto go = [&] {
        const CaseMode mode = photos.nextMode();
        const double seconds = window.go(mode, photos.count());
        photos.passed(mode, "btnGoClick");
        std::printf("    %s\n", window.responsiveness().c_str());
        return seconds;
    };
    const Pairs pairs = alternate(
        options.repeat, [&] { return bareDirectoryPass(photos); }, go);
    printPairs("btnGoClick", pairs);
    std::printf("  extent %d px\n", window.log().scrollWidth());
    return {"go-100k", pairs.ratio.median(), 1.05};
}

// The log of one run, for the scroll figure alone.
void fillLog(Window &window, EntryFolder &photos)
{
    window.directoryMode(photos.path());
    const CaseMode mode = photos.nextMode();
    window.go(mode, photos.count());
    photos.passed(mode, "btnGoClick");
}

Figure scrollFigure(const Options &options, Window &window)
{
    TListBox &log = window.log();
    QScrollBar *bar = log.verticalScrollBar();
    check(bar->maximum() > 0, "the log cannot scroll");
    // By default as a drag of the thumb from one end to the other: one step per pixel the
    // thumb can stand at, each a view the user can see.
    const int steps = options.scrollSteps != 0 ? options.scrollSteps : thumbTravel(bar);
    std::printf("log-scroll-ms: the %d-line log scrolled top to bottom and back in %d steps "
                "each way, each position repainted\n",
                log.count(), steps);
    auto scroll = [&] {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i <= steps; ++i) {
            bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / steps));
            log.viewport()->repaint();
        }
        for (int i = steps; i >= 0; --i) {
            bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / steps));
            log.viewport()->repaint();
        }
        const double seconds = secondsSince(start);
        check(bar->value() == 0, "the log did not scroll back to the top");
        return seconds;
    };
    scroll();
    Samples times;
    for (int i = 0; i < std::max(3, options.repeat); ++i)
        times.add(scroll());
    std::printf("  scroll and back %s; %.3f ms a repaint\n", describe(times, 1000, " ms").c_str(),
                times.median() * 1000 / (2 * steps + 2));
    return {"log-scroll-ms", times.median() * 1000, 50};
}

std::vector<Figure> filesFigures(const Options &options, Window &window, EntryFolder &docs)
{
    std::printf("files-10k, files-10k-floor: btnGoClick in individual-files mode over %zu listed "
                "files, against the bare loop (the rename alone) and against the floor (the type "
                "test, lstat, then the rename)\n",
                docs.count());
    auto go = [&] {
        const CaseMode mode = docs.nextMode();
        // The list keeps the names it was given, so it is listed afresh before each run.
        window.filesMode(docs.currentPaths());
        const double seconds = window.go(mode, docs.count());
        docs.passed(mode, "btnGoClick");
        std::printf("    %s\n", window.responsiveness().c_str());
        return seconds;
    };
    auto loop = [&](double (*body)(const std::vector<std::string> &, CaseMode), const char *what) {
        return [&docs, body, what] {
            const CaseMode mode = docs.nextMode();
            const std::vector<std::string> paths = docs.currentPaths();
            const double seconds = body(paths, mode);
            docs.passed(mode, what);
            return seconds;
        };
    };
    const Rounds rounds = rotate(options.repeat, loop(bareFilesLoop, "the bare loop"),
                                 loop(floorFilesLoop, "the floor's loop"), go);
    std::printf("  %-14s %s\n", "bare loop", describe(rounds.bare, 1000, " ms").c_str());
    std::printf("  %-14s %s\n", "floor", describe(rounds.floor, 1000, " ms").c_str());
    std::printf("  %-14s %s\n", "btnGoClick", describe(rounds.candidate, 1000, " ms").c_str());
    std::printf("  ratio over the bare loop %s\n", describeRatio(rounds.overBare).c_str());
    std::printf("  ratio over the floor     %s\n", describeRatio(rounds.overFloor).c_str());
    std::fflush(stdout);
    // The bare loop is the physical limit, printed for the reader; the target is on the floor.
    return {{"files-10k", rounds.overBare.median(), NoTarget},
            {"files-10k-floor", rounds.overFloor.median(), 1.10}};
}

} // namespace bench
