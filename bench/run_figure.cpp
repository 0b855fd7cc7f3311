// SPDX-License-Identifier: MIT
// run-100k: the rename run alone, as the window runs it, against the bare loop; then, for the
// reader, what measuring the log's lines costs by itself.

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "app/qt_text.h"
#include "controls/line_width_meter.h"
#include "controls/log_extent.h"
#include "controls/packed_lines.h"
#include "figures.h"
#include "pairs.h"

using namespace vastrel;

namespace bench {

using vastrel::CaseMode;

namespace {

// The extent the window fits from its lines, with the meter it measures them by.
int meteredExtent(const PackedLines &lines, const QFont &font)
{
    LineWidthMeter meter(font);
    return vastrel::FitLogExtent(lines, 0,
                                 [&meter](std::string_view line) { return meter.width(line); });
}

// Where the time goes: the measurement alone over the lines of one run, by the meter and by the
// font's own measurement; both must find the extent the run found.
void printMeasuringOnly(const PackedLines &lines, const QFont &font, int extent)
{
    const QFontMetrics metrics(font);
    const auto measure = [&metrics](std::string_view line) {
        return line.empty() ? 0 : metrics.horizontalAdvance(toQString(line));
    };
    Samples metered, measured;
    for (int i = 0; i < 3; ++i) {
        Clock::time_point start = Clock::now();
        int again = meteredExtent(lines, font);
        metered.add(secondsSince(start));
        check(again == extent, "the meter's extent " + std::to_string(again)
                                   + " differs from the run's " + std::to_string(extent));
        start = Clock::now();
        again = vastrel::FitLogExtent(lines, 0, measure);
        measured.add(secondsSince(start));
        check(again == extent, "horizontalAdvance's extent " + std::to_string(again)
                                   + " differs from the run's " + std::to_string(extent));
    }
    std::printf("  measuring only: the meter %s, horizontalAdvance %s; extent %d px\n",
                describe(metered, 1000, " ms").c_str(), describe(measured, 1000, " ms").c_str(),
                extent);
}

} // namespace

Figure runFigure(const Options &options, EntryFolder &photos, const QFont &font)
{
    std::printf("run-100k: RenameRun in directory mode over %zu entries, POSIX file services, "
                "the log font's measurement\n",
                photos.count());
    PackedLines lastLines;
    int extent = 0;
    auto run = [&] {
        const CaseMode mode = photos.nextMode();
        const std::size_t lines = photos.count();
        const Clock::time_point start = Clock::now();
        // As the window runs it: the lines packed as the log keeps them, then measured for the
        // extent.
        PackedLines texts;
        std::string line;
        vastrel::RenameRun({vastrel::RenameMode::Directory, mode, photos.path(), {}},
                           vastrel::systemFileServices(), [&](const vastrel::Attempt &attempt) {
                               vastrel::writeLogLine(line, attempt);
                               texts.append(std::string_view(line));
                           });
        extent = meteredExtent(texts, font);
        const double seconds = secondsSince(start);
        const auto made = static_cast<std::size_t>(texts.count());
        lastLines = std::move(texts);
        check(made == lines, "RenameRun made " + std::to_string(made) + " lines");
        photos.passed(mode, "RenameRun");
        return seconds;
    };
    const Pairs pairs = alternate(
        options.repeat, [&] { return bareDirectoryPass(photos); }, run);
    printPairs("RenameRun", pairs);

    // The last run's lines, for the measurement alone.
    printMeasuringOnly(lastLines, font, extent);
    return {"run-100k", pairs.ratio.median(), 1.05};
}

} // namespace bench
