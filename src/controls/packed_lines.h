// SPDX-License-Identifier: MIT
#pragma once
// Lines of UTF-8 text packed one after another in one buffer, with the offset where each ends:
// how the log holds its lines (a long run's log costs little more than its text), and how a
// batch of them travels from the run to the log. Both buffers grow by reallocation, which for
// large buffers moves pages rather than copying them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <iterator>
#include <string_view>

namespace vastrel {

class PackedLines {
public:
    qsizetype count() const { return ends_.size(); }
    bool isEmpty() const { return ends_.isEmpty(); }
    // The text's bytes alone, without the offsets.
    qsizetype textBytes() const { return bytes_.size(); }

    std::string_view line(qsizetype index) const
    {
        const qsizetype begin = index == 0 ? 0 : ends_[index - 1];
        return {bytes_.constData() + begin, static_cast<std::size_t>(ends_[index] - begin)};
    }
    QString text(qsizetype index) const;

    void append(std::string_view line);
    void append(const QString &line);
    void append(const PackedLines &lines);
    void remove(qsizetype index);
    // Empties the lines and gives their memory back.
    void clear();

    // The lines first to last, as string views into the buffer.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = std::string_view;

        const_iterator(const PackedLines *lines, qsizetype index) : lines_(lines), index_(index) {}
        std::string_view operator*() const { return lines_->line(index_); }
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
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count()}; }

private:
    // Room for `bytes` more at the end of the text; where it starts.
    char *grow(qsizetype bytes);

    QByteArray bytes_;
    QList<qsizetype> ends_; // ends_[i]: one past line i's last byte
};

} // namespace vastrel
