// SPDX-License-Identifier: MIT
#include "controls/packed_lines.h"

#include <cstring>

#include "app/qt_text.h"

namespace vastrel {

QString PackedLines::text(qsizetype index) const { return toQString(line(index)); }

char *PackedLines::grow(qsizetype bytes)
{
    // Qt's appends of other text copy the whole buffer into a new one as it grows; resize
    // reallocates it.
    const qsizetype at = bytes_.size();
    bytes_.resize(at + bytes);
    return bytes_.data() + at;
}

void PackedLines::append(std::string_view line)
{
    if (!line.empty())
        std::memcpy(grow(static_cast<qsizetype>(line.size())), line.data(), line.size());
    ends_.append(bytes_.size());
}

void PackedLines::append(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    append(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void PackedLines::append(const PackedLines &lines)
{
    if (lines.isEmpty())
        return;
    const qsizetype base = bytes_.size();
    if (!lines.bytes_.isEmpty())
        std::memcpy(grow(lines.bytes_.size()), lines.bytes_.constData(),
                    static_cast<std::size_t>(lines.bytes_.size()));
    // One at a time: reserving would copy the offsets into a new buffer rather than reallocate.
    for (const qsizetype end : lines.ends_)
        ends_.append(base + end);
}

void PackedLines::remove(qsizetype index)
{
    const qsizetype begin = index == 0 ? 0 : ends_[index - 1];
    const qsizetype length = ends_[index] - begin;
    bytes_.remove(begin, length);
    ends_.removeAt(index);
    for (qsizetype i = index; i < ends_.size(); ++i)
        ends_[i] -= length;
}

void PackedLines::clear()
{
    bytes_ = QByteArray();
    ends_ = QList<qsizetype>();
}

} // namespace vastrel
