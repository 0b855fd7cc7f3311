#pragma once
// List box on a light string model: uniform item sizes (100 000 lines stay cheap), an
// LCL-style begin/endUpdate that batches appends, and a horizontal extent (ScrollWidth) that
// only the program sets and that the horizontal scroll bar shows.

#include <QFont>
#include <QListView>
#include <QStringList>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

class TListBoxModel;

class TListBox : public QListView {
    Q_OBJECT
public:
    explicit TListBox(QWidget *parent = nullptr);

    int count() const;
    QString item(int index) const;
    QStringList items() const;
    void addItem(const QString &text);
    void addItems(const QStringList &texts);
    void deleteItem(int index);
    void clear();
    bool isSelected(int index) const;
    void setSelected(int index, bool selected);

    // Appends between beginUpdate() and endUpdate() are stored at once and shown at endUpdate().
    void beginUpdate();
    void endUpdate();
    int updateDepth() const; // nesting of beginUpdate() calls still open

    int scrollWidth() const;
    void setScrollWidth(int pixels);

protected:
    void updateGeometries() override;

private:
    TListBoxModel *model_;
    int scrollWidth_ = 0;
    int updateDepth_ = 0;
};

// Widths of lines in a font, as QFontMetrics::horizontalAdvance gives them, measured on a helper
// thread while the caller goes on: a run's renames and the measurement of its log overlap, and
// whatever is still unmeasured when the widths are asked for is shared between both threads.
class LineWidthMeter {
public:
    explicit LineWidthMeter(const QFont &font);
    ~LineWidthMeter();
    LineWidthMeter(const LineWidthMeter &) = delete;
    LineWidthMeter &operator=(const LineWidthMeter &) = delete;

    // Hands in the next line whose width will be asked for.
    void add(const QString &line);
    // The width of the next line handed in, which `utf8Line` must spell; a line that does not
    // match (or was never handed in) is measured here and then, so the answer is always right.
    int next(std::string_view utf8Line);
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
    std::size_t asked_ = 0;
    bool workerWaiting_ = false;
    bool done_ = false;
    std::thread worker_;
};
