// SPDX-License-Identifier: MIT
#include "renaming/run_journal.h"

#include <algorithm>
#include <cstring>

#include "common/ascii_text.h"

namespace vastrel {

namespace {

// Entries are packed into blocks of this size; a block is reserved whole, so the views into it
// stay.
constexpr std::size_t NameBlockBytes = 1 << 20;

// The flags byte: how the new name is had (the low two bits), and the identity kind.
enum NewName : unsigned char { Stored = 0, Lower = 1, Upper = 2 };
constexpr unsigned char NewNameBits = 3;
constexpr unsigned char HasIdentity = 4;
constexpr unsigned char NumberLasts = 8;

// The most bytes a size or an index takes in 7-bit groups, and an identity's integers.
constexpr std::size_t MaxCountBytes = 10;
constexpr std::size_t MaxIdentityBytes = MaxCountBytes + 2 * sizeof(std::uint64_t);

void putCount(std::string &block, std::uint64_t value)
{
    while (value >= 0x80) {
        block.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    block.push_back(static_cast<char>(value));
}

std::uint64_t takeCount(const char *&at)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
}

void putWord(std::string &block, std::uint64_t value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    block.append(bytes, sizeof bytes);
}

std::uint64_t takeWord(const char *&at)
{
    std::uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

std::string_view takeName(const char *&at)
{
    const std::size_t size = takeCount(at);
    const std::string_view name(at, size);
    at += size;
    return name;
}

// Whether `to` is `from` with every byte mapped by `map`, without making that text.
template <char (*map)(char)> bool mapsTo(std::string_view from, std::string_view to)
{
    if (from.size() != to.size())
        return false;
    for (std::size_t i = 0; i < from.size(); ++i)
        if (map(from[i]) != to[i])
            return false;
    return true;
}

constexpr char lowerOf(char c) { return toLowerAscii(c); }
constexpr char upperOf(char c) { return toUpperAscii(c); }

} // namespace

void RunJournal::renamed(const std::string &directory, const std::string &from,
                         const std::string &to)
{
    add(directory, from, to,
        identities_ ? identities_->identify(directory + to) : std::optional<FileIdentity>());
}

void RunJournal::renamed(const std::string &directory, const std::string &from,
                         const std::string &to, std::uint64_t fileNumber)
{
    std::optional<FileIdentity> identity;
    if (identities_) {
        DirectoryNumbers &numbers = numbers_[directoryIndex(directory)];
        if (fileNumber != 0 && numbers.agree) {
            identity = FileIdentity{numbers.volume, fileNumber, true, 0, 0};
        } else {
            identity = identities_->identify(directory + to);
            // The first known number in a directory is checked against the lookup: only a
            // listing whose numbers are the system's, on a volume where they last, is trusted
            // for the rest (a listing can make its numbers up).
            if (fileNumber != 0 && !numbers.checked) {
                numbers.checked = true;
                numbers.agree = identity && identity->numberLasts && identity->file == fileNumber;
                if (numbers.agree)
                    numbers.volume = identity->volume;
            }
        }
    }
    add(directory, from, to, identity);
}

void RunJournal::add(const std::string &directory, const std::string &from, const std::string &to,
                     const std::optional<FileIdentity> &identity)
{
    unsigned char flags = Stored;
    if (mapsTo<lowerOf>(from, to))
        flags = Lower;
    else if (mapsTo<upperOf>(from, to))
        flags = Upper;
    if (identity)
        flags |= HasIdentity | (identity->numberLasts ? NumberLasts : 0);

    const std::uint32_t directoryAt = directoryIndex(directory);
    const std::size_t toBytes = (flags & NewNameBits) == Stored ? MaxCountBytes + to.size() : 0;
    Record record;
    std::string &block =
        blockFor(1 + 2 * MaxCountBytes + from.size() + toBytes + MaxIdentityBytes, record);
    block.push_back(static_cast<char>(flags));
    putCount(block, directoryAt);
    putCount(block, from.size());
    block.append(from);
    if ((flags & NewNameBits) == Stored) {
        putCount(block, to.size());
        block.append(to);
    }
    if (identity) {
        putCount(block, volumeIndex(identity->volume));
        if (identity->numberLasts) {
            // A file's number is small on most volumes: in 7-bit groups, half a word or less.
            putCount(block, identity->file);
        } else {
            putWord(block, identity->size);
            putWord(block, static_cast<std::uint64_t>(identity->modified));
        }
    }
    records_.push_back(record);
}

RunJournal::Entry RunJournal::entry(std::size_t index) const
{
    Entry entry;
    read(index, entry);
    return entry;
}

void RunJournal::read(std::size_t index, Entry &entry) const
{
    const Record &record = records_[index];
    const char *at = names_[record.block].data() + record.at;
    const auto flags = static_cast<unsigned char>(*at++);
    entry.directoryIndex = static_cast<std::uint32_t>(takeCount(at));
    entry.directory = directories_[entry.directoryIndex];
    entry.from = takeName(at);
    switch (flags & NewNameBits) {
    case Lower:
        entry.to.assign(entry.from);
        lowerAsciiInPlace(entry.to);
        break;
    case Upper:
        entry.to.assign(entry.from);
        upperAsciiInPlace(entry.to);
        break;
    default:
        entry.to.assign(takeName(at));
        break;
    }
    entry.identity.reset();
    if (flags & HasIdentity) {
        FileIdentity identity;
        identity.volume = volumes_[takeCount(at)];
        identity.numberLasts = (flags & NumberLasts) != 0;
        if (identity.numberLasts) {
            identity.file = takeCount(at);
        } else {
            identity.size = takeWord(at);
            identity.modified = static_cast<std::int64_t>(takeWord(at));
        }
        entry.identity = identity;
    }
}

void RunJournal::clear()
{
    records_.clear();
    records_.shrink_to_fit();
    names_.clear();
    names_.shrink_to_fit();
    directories_.clear();
    numbers_.clear();
    directoryIndices_.clear();
    volumes_.clear();
}

std::uint32_t RunJournal::directoryIndex(const std::string &directory)
{
    // A run works through one directory after another: the last one used is the usual answer.
    if (lastDirectory_ < directories_.size() && directories_[lastDirectory_] == directory)
        return lastDirectory_;
    const auto [it, added] =
        directoryIndices_.try_emplace(directory, static_cast<std::uint32_t>(directories_.size()));
    if (added) {
        directories_.push_back(directory);
        numbers_.emplace_back();
    }
    lastDirectory_ = it->second;
    return it->second;
}

std::uint32_t RunJournal::volumeIndex(std::uint64_t volume)
{
    // Seldom more than one or two: a search from the last one added is quick.
    for (std::size_t i = volumes_.size(); i-- > 0;) {
        if (volumes_[i] == volume)
            return static_cast<std::uint32_t>(i);
    }
    volumes_.push_back(volume);
    return static_cast<std::uint32_t>(volumes_.size() - 1);
}

std::string &RunJournal::blockFor(std::size_t bytes, Record &record)
{
    if (names_.empty() || names_.back().capacity() - names_.back().size() < bytes)
        names_.emplace_back().reserve(std::max(bytes, NameBlockBytes));
    record.block = static_cast<std::uint32_t>(names_.size() - 1);
    record.at = static_cast<std::uint32_t>(names_.back().size());
    return names_.back();
}

} // namespace vastrel
