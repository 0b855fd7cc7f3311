// run-100k: the rename run alone, as the window runs it, against the bare loop; then, for the
// reader, what measuring the log's lines costs by itself.

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "controls/line_width_meter.h"
#include "figures.h"
#include "pairs.h"

namespace bench {

using vastrel::CaseMode;

namespace {

// A log line as the window's log holds it.
QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's measurement of a log line, in the log's own font.
vastrel::MeasureLineWidth logMeasure(const QFontMetrics &metrics)
{
    return [&metrics](const std::string &line) {
        return line.empty() ? 0 : metrics.horizontalAdvance(toQString(line));
    };
}

// Where the time goes: the measurement alone over the lines of one run, by the meter and by the
// font's own measurement; both must find the extent the run found.
void printMeasuringOnly(const std::vector<std::string> &lines, const QFont &font, int extent)
{
    const QFontMetrics metrics(font);
    const vastrel::MeasureLineWidth measure = logMeasure(metrics);
    std::vector<QString> texts;
    texts.reserve(lines.size());
    for (const std::string &line : lines)
        texts.push_back(toQString(line));
    Samples metered, measured;
    for (int i = 0; i < 3; ++i) {
        Clock::time_point start = Clock::now();
        LineWidthMeter meter(font);
        int again = 0;
        for (const QString &text : texts)
            again = std::max(again, meter.width(text));
        metered.add(secondsSince(start));
        check(again == extent, "the meter's extent " + std::to_string(again) +
                                   " differs from the run's " + std::to_string(extent));
        start = Clock::now();
        again = vastrel::FitLogExtent(lines, 0, measure);
        measured.add(secondsSince(start));
        check(again == extent, "horizontalAdvance's extent " + std::to_string(again) +
                                   " differs from the run's " + std::to_string(extent));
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
    std::vector<std::string> lastLines;
    bool keepLines = false;
    int extent = 0;
    auto run = [&] {
        const CaseMode mode = photos.nextMode();
        const std::size_t lines = photos.count();
        std::size_t made = 0;
        const Clock::time_point start = Clock::now();
        // As the window runs it: each line measured as it is made, the run keeping no copy.
        LineWidthMeter meter(font);
        extent = 0;
        vastrel::RenameRun(
            vastrel::RenameMode::Directory, mode, photos.path(), {}, 0,
            vastrel::SystemFileServices(), {},
            [&](const std::string &line) {
                extent = std::max(extent, meter.width(toQString(line)));
                ++made;
                if (keepLines)
                    lastLines.push_back(line);
            },
            vastrel::NativePathStyle, vastrel::KeptLines::None);
        const double seconds = secondsSince(start);
        check(made == lines, "RenameRun made " + std::to_string(made) + " lines");
        photos.passed(mode, "RenameRun");
        return seconds;
    };
    const Pairs pairs = alternate(options.repeat, [&] { return bareDirectoryPass(photos); }, run);
    printPairs("RenameRun", pairs);

    // One more run, keeping its lines, for the measurement alone.
    keepLines = true;
    bareDirectoryPass(photos);
    run();
    printMeasuringOnly(lastLines, font, extent);
    return {"run-100k", pairs.ratio.median(), 1.05};
}

} // namespace bench
