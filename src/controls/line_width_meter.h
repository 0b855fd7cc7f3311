#pragma once
// Widths of the log's lines in its font, exactly as QFontMetrics::horizontalAdvance gives them,
// measured on a helper thread while the caller goes on: a run's renames and the measurement of
// its log overlap. The helper touches no widget, only its own copies of the lines.

#include <QFont>
#include <QString>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

class LineWidthMeter {
public:
    explicit LineWidthMeter(const QFont &font);
    ~LineWidthMeter();
    LineWidthMeter(const LineWidthMeter &) = delete;
    LineWidthMeter &operator=(const LineWidthMeter &) = delete;

    void add(const QString &line);
    // The width of every line handed in, in order; what is still unmeasured is measured by
    // both threads. 0 for an empty line.
    std::vector<int> widths();
    // The largest of `extent` and the widths of every line handed in.
    int widest(int extent);

private:
    void work();
    int measureBatch(std::unique_lock<std::mutex> &lock); // claims and measures; 0 when none left

    QFont font_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<QString> lines_;
    std::vector<int> widths_; // -1 until measured
    std::size_t claimed_ = 0;
    bool workerWaiting_ = false;
    bool done_ = false;
    std::thread worker_;
};
