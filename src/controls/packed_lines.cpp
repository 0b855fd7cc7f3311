// SPDX-License-Identifier: MIT
#include "controls/packed_lines.h"

#include <algorithm>
#include <cstring>

#include "app/qt_text.h"

namespace vastrel {

// Stores lines back to back in bytes_, with ends_ marking where each one stops and shared_ holding
// repeated texts once. The append functions encode: a NUL becomes two NULs, and a shared text
// becomes a NUL and its number in shared_. line() reverses this, copying into the caller's scratch
// only when the stored line holds an escape. Text goes in first and its end offset after it, so
// ends_ and bytes_ must change together, and a number stays valid because entries leave shared_
// only in clear().
qsizetype PackedLines::textBytes() const
{
    qsizetype bytes = bytes_.size();
    for (const std::string &text : shared_)
        bytes += static_cast<qsizetype>(text.size());
    return bytes;
}

// The index must be below count(). With "/run" as entry 1, the stored bytes "cd ", NUL, 1, "/x"
// unpack to "cd /run/x".
std::string_view PackedLines::line(qsizetype index, std::string &scratch) const
{
    const std::string_view bytes = stored(index);
    if (!escaped_ || std::memchr(bytes.data(), Escape, bytes.size()) == nullptr)
        return bytes;
    scratch.clear();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t at = bytes.find(Escape, i);
        scratch.append(bytes.substr(i, at - i));
        if (at == std::string_view::npos)
            break;
        // Read as unsigned, since entries 128 to 255 would be negative in a signed char.
        const auto number = static_cast<unsigned char>(bytes[at + 1]);
        if (number == 0)
            scratch.push_back(Escape);
        else
            scratch.append(shared_[number - 1]);
        // Leaves i on the pair's second byte; the loop's own increment then steps past it.
        i = at + 1;
    }
    return scratch;
}

std::string PackedLines::lineText(qsizetype index) const
{
    std::string scratch;
    const std::string_view text = line(index, scratch);
    // Equal data pointers mean that line() unpacked into scratch; otherwise the view lies in
    // bytes_ and is copied out.
    return text.data() == scratch.data() ? scratch : std::string(text);
}

QString PackedLines::text(qsizetype index) const
{
    std::string scratch;
    return toQString(line(index, scratch));
}

// The caller must fill all the bytes it asked for. The pointer lasts only until the next growth,
// which may move the buffer, so each piece asks anew.
char *PackedLines::grow(qsizetype bytes)
{
    // Qt's appends of other text copy the whole buffer into a new one as it grows; resize
    // reallocates it.
    const qsizetype at = bytes_.size();
    bytes_.resize(at + bytes);
    return bytes_.data() + at;
}

void PackedLines::appendEscaped(std::string_view text)
{
    for (std::size_t at = text.find(Escape); at != std::string_view::npos; at = text.find(Escape)) {
        // Takes the text up to and including the NUL, then adds a second one: "a", NUL, "b" is
        // stored as four bytes.
        const std::size_t length = at + 1;
        char *to = grow(static_cast<qsizetype>(length + 1));
        std::memcpy(to, text.data(), length);
        to[length] = 0;
        text.remove_prefix(length);
        escaped_ = true;
    }
    if (!text.empty())
        std::memcpy(grow(static_cast<qsizetype>(text.size())), text.data(), text.size());
}

void PackedLines::append(std::string_view line)
{
    appendEscaped(line);
    ends_.append(bytes_.size());
}

int PackedLines::sharedNumber(std::string_view text)
{
    // The last text added is the one a run's lines ask for, line after line.
    for (std::size_t i = shared_.size(); i-- > 0;) {
        if (shared_[i] == text)
            return static_cast<int>(i + 1);
    }
    // Callers take 0 to mean that the text must be written out in full.
    if (shared_.size() == MaxShared)
        return 0;
    shared_.emplace_back(text);
    return static_cast<int>(shared_.size());
}

// With "/data" shared, the 18 bytes of "cp /data/a /data/b" are stored as 12. The size test also
// keeps out an empty shared text, which find() would match at 0 forever.
void PackedLines::append(std::string_view line, std::string_view shared)
{
    // Shorter than its reference, a text is cheaper kept in place.
    const int number = shared.size() > 2 ? sharedNumber(shared) : 0;
    if (number == 0) {
        append(line);
        return;
    }
    for (std::size_t at = line.find(shared); at != std::string_view::npos; at = line.find(shared)) {
        appendEscaped(line.substr(0, at));
        char *to = grow(2);
        to[0] = Escape;
        to[1] = static_cast<char>(number);
        escaped_ = true;
        line.remove_prefix(at + shared.size());
    }
    appendEscaped(line);
    ends_.append(bytes_.size());
}

void PackedLines::append(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    append(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Copies the plain stretches as they are, since a NUL in stored bytes can only begin a pair. It
// adds no end offset and leaves escaped_ to its caller.
void PackedLines::appendStoredFrom(const PackedLines &other, std::string_view stored)
{
    for (std::size_t at = stored.find(Escape); at != std::string_view::npos;
         at = stored.find(Escape)) {
        std::memcpy(grow(static_cast<qsizetype>(at)), stored.data(), at);
        const auto number = static_cast<unsigned char>(stored[at + 1]);
        const int ours = number == 0 ? 0 : sharedNumber(other.shared_[number - 1]);
        if (number != 0 && ours == 0) {
            // No room left in this table: the text itself.
            const std::string &text = other.shared_[number - 1];
            // A table entry is kept raw, so NULs within it need escaping once it stands in a line.
            appendEscaped(text);
        } else {
            char *to = grow(2);
            to[0] = Escape;
            to[1] = static_cast<char>(ours);
        }
        stored.remove_prefix(at + 2);
    }
    if (!stored.empty())
        std::memcpy(grow(static_cast<qsizetype>(stored.size())), stored.data(), stored.size());
}

void PackedLines::append(const PackedLines &lines)
{
    if (lines.isEmpty())
        return;
    const qsizetype base = bytes_.size();
    // A batch whose table starts as this one does (the same run's) is taken byte for byte.
    const bool sameTable =
        lines.shared_.size() <= shared_.size()
        && std::equal(lines.shared_.begin(), lines.shared_.end(), shared_.begin());
    // Without escapes there are no numbers to translate, and with a matching table they mean the
    // same here. Only the offsets shift: ends 4 and 9 appended at base 10 become 14 and 19.
    if (!lines.escaped_ || sameTable) {
        if (!lines.bytes_.isEmpty())
            std::memcpy(grow(lines.bytes_.size()), lines.bytes_.constData(),
                        static_cast<std::size_t>(lines.bytes_.size()));
        // One at a time: reserving would copy the offsets into a new buffer rather than
        // reallocate.
        for (const qsizetype end : lines.ends_)
            ends_.append(base + end);
        escaped_ = escaped_ || lines.escaped_;
        return;
    }
    for (qsizetype i = 0; i < lines.count(); ++i) {
        appendStoredFrom(lines, lines.stored(i));
        ends_.append(bytes_.size());
    }
    // appendStoredFrom() writes pairs without setting the flag; left false, line() would return
    // them undecoded.
    escaped_ = true;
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
    // Fresh objects are assigned because clear() on the containers may keep their capacity.
    bytes_ = QByteArray();
    ends_ = QList<qsizetype>();
    shared_ = std::vector<std::string>();
    escaped_ = false;
}

} // namespace vastrel
