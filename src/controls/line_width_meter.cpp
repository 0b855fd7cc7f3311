#include "controls/line_width_meter.h"

#include <QFontMetrics>
#include <algorithm>

namespace {
// Lines are claimed in batches, so the lock is taken rarely.
constexpr std::size_t MeterBatch = 32;
} // namespace

LineWidthMeter::LineWidthMeter(const QFont &font) : font_(font)
{
    worker_ = std::thread([this] { work(); });
}

LineWidthMeter::~LineWidthMeter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void LineWidthMeter::add(const QString &line)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
        widths_.push_back(-1);
        wake = workerWaiting_;
    }
    if (wake)
        wake_.notify_one();
}

int LineWidthMeter::measureBatch(std::unique_lock<std::mutex> &lock)
{
    const std::size_t begin = claimed_;
    const std::size_t end = std::min(lines_.size(), begin + MeterBatch);
    if (begin == end)
        return 0;
    claimed_ = end;
    std::vector<QString> batch(lines_.begin() + static_cast<std::ptrdiff_t>(begin),
                               lines_.begin() + static_cast<std::ptrdiff_t>(end));
    lock.unlock();
    // Each thread measures with metrics of its own: font engines are per thread in Qt.
    const QFontMetrics metrics(font_);
    std::vector<int> widths(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i)
        widths[i] = batch[i].isEmpty() ? 0 : metrics.horizontalAdvance(batch[i]);
    lock.lock();
    std::copy(widths.begin(), widths.end(), widths_.begin() + static_cast<std::ptrdiff_t>(begin));
    wake_.notify_all();
    return static_cast<int>(batch.size());
}

void LineWidthMeter::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Once the meter is being destroyed, lines nobody will ask for are left unmeasured.
        if (done_)
            return;
        if (measureBatch(lock) > 0)
            continue;
        workerWaiting_ = true;
        wake_.wait(lock, [this] { return done_ || claimed_ < lines_.size(); });
        workerWaiting_ = false;
    }
}

std::vector<int> LineWidthMeter::widths()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (measureBatch(lock) > 0) {
    }
    // The helper may still be measuring the last batch it claimed.
    wake_.wait(lock, [this] {
        return std::all_of(widths_.begin(), widths_.end(), [](int width) { return width >= 0; });
    });
    return widths_;
}

int LineWidthMeter::widest(int extent)
{
    for (const int width : widths())
        extent = std::max(extent, width);
    return extent;
}
