// SPDX-License-Identifier: MIT
#pragma once
// Lines of UTF-8 text packed one after another in one buffer, with the offset where each ends:
// how the log holds its lines (a long run's log costs little more than its text), and how a
// batch of them travels from the run to the log. Both buffers grow by reallocation, which for
// large buffers moves pages rather than copying them.
//
// A text many lines share (a run's directory, twice in each of its lines) is kept once, in a
// table, and each line holds a two-byte reference where it stood: the escape byte NUL and the
// entry's number from 1, or NUL twice for a NUL of the line's own. A line holding neither is
// its bytes as they are.

#include <QByteArray>
#include <QList>
#include <QString>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vastrel {

class PackedLines {
public:
    qsizetype count() const { return ends_.size(); }
    bool isEmpty() const { return ends_.isEmpty(); }
    // The bytes kept for the text alone, without the offsets: shared texts count once.
    qsizetype textBytes() const;

    // Line `index` as written; the view is into the buffer or, where a shared text stood in
    // it, into `scratch`, and lasts until either changes.
    std::string_view line(qsizetype index, std::string &scratch) const;
    std::string lineText(qsizetype index) const;
    QString text(qsizetype index) const;

    void append(std::string_view line);
    // The line with every occurrence of `shared` kept as a reference to one copy of it.
    void append(std::string_view line, std::string_view shared);
    void append(const QString &line);
    void append(const PackedLines &lines);
    void remove(qsizetype index);
    // Empties the lines and gives their memory back.
    void clear();

    // The lines first to last, as string views valid until the iterator moves on.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = std::string_view;

        const_iterator(const PackedLines *lines, qsizetype index) : lines_(lines), index_(index) {}
        std::string_view operator*() const { return lines_->line(index_, scratch_); }
        const_iterator &operator++()
        {
            ++index_;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator &other) const { return index_ != other.index_; }

    private:
        const PackedLines *lines_;
        qsizetype index_;
        mutable std::string scratch_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count()}; }

private:
    static constexpr char Escape = '\0';
    // One byte numbers a shared text, 0 being the escaped NUL.
    static constexpr std::size_t MaxShared = 255;

    std::string_view stored(qsizetype index) const
    {
        const qsizetype begin = index == 0 ? 0 : ends_[index - 1];
        return {bytes_.constData() + begin, static_cast<std::size_t>(ends_[index] - begin)};
    }
    // Room for `bytes` more at the end of the text; where it starts.
    char *grow(qsizetype bytes);
    // Text of a line added as stored, each NUL of its own escaped.
    void appendEscaped(std::string_view text);
    // The table's number for `text` from 1, added if there is room; 0 where there is none.
    int sharedNumber(std::string_view text);
    // `stored` from `other`, its references renumbered into this table.
    void appendStoredFrom(const PackedLines &other, std::string_view stored);

    QByteArray bytes_;
    QList<qsizetype> ends_;           // ends_[i]: one past line i's last stored byte
    std::vector<std::string> shared_; // the shared texts, numbered from 1
    bool escaped_ = false;            // some line holds an escape, so reading must look for one
};

} // namespace vastrel
