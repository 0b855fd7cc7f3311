// SPDX-License-Identifier: MIT
#pragma once
// The rule by which a log's horizontal extent follows its lines.

namespace vastrel {

// The log's extent only grows: the larger of the current extent and the width of each line, as
// measure gives it, first to last.
template <class Lines, class MeasureLineWidth>
int FitLogExtent(const Lines &lines, int currentExtent, MeasureLineWidth &&measure)
{
    int extent = currentExtent;
    for (const auto &line : lines) {
        const int width = measure(line);
        if (width > extent)
            extent = width;
    }
    return extent;
}

} // namespace vastrel
