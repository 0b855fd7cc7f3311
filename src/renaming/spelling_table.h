// SPDX-License-Identifier: MIT
#pragma once
// The name tables that keep a run's cost near the system's own renames in a directory of
// 100 000 entries: folded hashes, the twin test of a listing, and the listed spellings by group.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii_text.h"
#include "renaming/directory_listing.h"
#include "renaming/own_names.h"

namespace vastrel::moving {

// A hash of the ASCII-folded name, eight bytes at a time: names that differ in ASCII case only
// have the same.
inline std::uint64_t wideFoldHash(std::string_view name)
{
    constexpr std::uint64_t Multiplier = 0x9e3779b97f4a7c15ULL;
    std::uint64_t hash = 0xcbf29ce484222325ULL ^ name.size();
    for (std::size_t at = 0; at < name.size(); at += sizeof(std::uint64_t))
        hash = (hash ^ lowerAsciiWord(asciiWordAt(name.data(), name.size(), at))) * Multiplier;
    hash ^= hash >> 29;
    return hash * Multiplier;
}

// The same folded to 32 bits, for the groups of names a directory keeps.
inline std::uint32_t foldHash(std::string_view name)
{
    const std::uint64_t hash = wideFoldHash(name);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// Whether two of the listed names may differ in ASCII case only, their own kind's left out: only
// then do their hashes agree, so where no two agree there are no twins. The hashes are wide
// enough that 100 000 names seldom share one by chance, and a table finds a shared one at a few
// steps a name.
inline bool mayHoldTwins(const DirectoryListing &entries)
{
    // An open table at most half full; a hash is kept with its lowest bit set, so 0 marks a free
    // slot (two hashes that then agree only ever cost the exact check).
    std::size_t slots = 16;
    while (slots < 2 * entries.size())
        slots *= 2;
    std::vector<std::uint64_t> table(slots, 0);
    for (const DirectoryListing::Entry entry : entries) {
        if (isOwnName(entry.name))
            continue;
        const std::uint64_t hash = wideFoldHash(entry.name) | 1;
        for (std::size_t slot = (hash >> 17) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
            if (table[slot] == hash)
                return true;
            if (table[slot] == 0) {
                table[slot] = hash;
                break;
            }
        }
    }
    return false;
}

// What a directory listed, grouped by the ASCII-folded name, kept current with the run's own
// renames: the stored spellings that typed names reach. A directory of 100 000 entries is
// listed whole, so each name is kept once, packed into one buffer, and the groups are a sorted
// vector of (hash of the folded name, index) pairs. A run's renames change case, which keeps a
// name's place; only the rare other rename inserts into the vector.
class Spellings {
public:
    void reserve(std::size_t names, std::size_t bytes)
    {
        spans_.reserve(names);
        bytes_.reserve(bytes);
        byFold_.reserve(names);
    }
    // A listed name; listed() ends the listing.
    void add(std::string_view name)
    {
        const std::uint32_t index = append(name);
        byFold_.push_back(Key{foldHash(name), index});
    }
    // Sorts the groups; only the listing makes twins known.
    void listed()
    {
        std::sort(byFold_.begin(), byFold_.end());
        for (auto first = byFold_.begin(); first != byFold_.end() && !twins_;) {
            const auto last = std::find_if(first, byFold_.end(),
                                           [&](const Key &key) { return key.hash != first->hash; });
            for (auto a = first; a != last && !twins_; ++a) {
                for (auto b = std::next(a); b != last && !twins_; ++b)
                    twins_ = equalsIgnoringAsciiCase(spelling(a->index), spelling(b->index));
            }
            first = last;
        }
    }
    // Whether any two listed names differ in case only.
    bool anyTwins() const { return twins_; }
    // Whether `name` is known in exactly this spelling.
    bool holds(std::string_view name) const
    {
        bool found = false;
        forEachOf(name, [&](std::uint32_t index) { found = found || spelling(index) == name; });
        return found;
    }
    // Whether another listed name differs from this one in case only.
    bool twinned(std::string_view name) const
    {
        if (!twins_)
            return false;
        int members = 0;
        forEachOf(name, [&](std::uint32_t) { ++members; });
        return members > 1;
    }
    // The first known spelling of `name` other than itself (in the order they became known), or
    // none.
    std::optional<std::string> spellingOtherThan(std::string_view name) const
    {
        const Span *found = nullptr;
        forEachOf(name, [&](std::uint32_t index) {
            const Span &span = spans_[index];
            if (spelling(index) != name && (!found || span.order < found->order))
                found = &span;
        });
        if (!found)
            return std::nullopt;
        return std::string(std::string_view(bytes_).substr(found->at, found->size));
    }
    void renamed(std::string_view from, std::string_view to)
    {
        // Every listed `from` goes; `to` joins its group unless it is there already. A change of
        // case keeps the name's place in the buffer and takes it to the end of its group.
        const bool caseOnly = equalsIgnoringAsciiCase(from, to);
        std::optional<std::uint32_t> respelled;
        std::vector<std::uint32_t> gone;
        bool toHeld = false;
        forEachOf(from, [&](std::uint32_t index) {
            const std::string_view listed = spelling(index);
            if (listed == from && caseOnly && !respelled)
                respelled = index;
            else if (listed == from)
                gone.push_back(index);
            else if (listed == to)
                toHeld = true;
        });
        if (!caseOnly)
            forEachOf(to, [&](std::uint32_t index) { toHeld = toHeld || spelling(index) == to; });
        for (const std::uint32_t index : gone)
            erase(index);
        if (respelled) {
            if (toHeld) {
                erase(*respelled);
                return;
            }
            Span &span = spans_[*respelled];
            bytes_.replace(span.at, span.size, to); // the same length, the same fold
            span.order = nextOrder_++;
            return;
        }
        if (!toHeld) {
            const Key key{foldHash(to), append(to)};
            byFold_.insert(std::upper_bound(byFold_.begin(), byFold_.end(), key), key);
        }
    }

private:
    struct Span {
        std::size_t at = 0;
        std::uint32_t size = 0;
        std::uint32_t order = 0; // when the spelling became known
    };
    struct Key {
        std::uint32_t hash = 0;
        std::uint32_t index = 0;
        friend auto operator<=>(const Key &, const Key &) = default;
    };

    std::string_view spelling(std::uint32_t index) const
    {
        const Span &span = spans_[index];
        return std::string_view(bytes_).substr(span.at, span.size);
    }
    std::uint32_t append(std::string_view name)
    {
        spans_.push_back(
            Span{bytes_.size(), static_cast<std::uint32_t>(name.size()), nextOrder_++});
        bytes_.append(name);
        return static_cast<std::uint32_t>(spans_.size() - 1);
    }
    // Calls `visit` with the index of every known spelling of `name`.
    template <typename Visit> void forEachOf(std::string_view name, Visit visit) const
    {
        const std::uint32_t hash = foldHash(name);
        for (auto it = std::lower_bound(byFold_.begin(), byFold_.end(), Key{hash, 0});
             it != byFold_.end() && it->hash == hash; ++it) {
            if (equalsIgnoringAsciiCase(spelling(it->index), name))
                visit(it->index);
        }
    }
    void erase(std::uint32_t index)
    {
        const Key key{foldHash(spelling(index)), index};
        const auto it = std::lower_bound(byFold_.begin(), byFold_.end(), key);
        if (it != byFold_.end() && *it == key)
            byFold_.erase(it);
    }

    std::string bytes_;
    std::vector<Span>
        spans_; // a name that went keeps its bytes: renames other than of case are few
    std::vector<Key> byFold_;
    std::uint32_t nextOrder_ = 0;
    bool twins_ = false;
};

} // namespace vastrel::moving
