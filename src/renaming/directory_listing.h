// SPDX-License-Identifier: MIT
#pragma once
// A directory's entries as one listing read them, in that order. A walk holds its directory's
// listing for the whole run, and a directory may hold 100 000 entries, so the names are packed
// one after another into one buffer beside a small record per entry, not one string each.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vastrel {

class DirectoryListing {
public:
    struct Entry {
        std::string_view name; // without directory part, UTF-8 (raw bytes on POSIX)
        std::uint32_t attributes = 0;
        // False where the stored name has no exact UTF-8 spelling (Windows) and `name` stands in
        // for it: the run refuses the entry with UnconvertibleNameReason and acts on no spelling
        // of it.
        bool exactName = true;
        // The entry's file number on its volume as the listing gives it (an inode number); 0
        // where the listing gives none.
        std::uint64_t fileNumber = 0;
    };

    void add(std::string_view name, std::uint32_t attributes, bool exactName = true,
             std::uint64_t fileNumber = 0)
    {
        items_.push_back(Item{bytes_.size(), attributes, exactName});
        numbers_.push_back(fileNumber);
        bytes_.append(name);
    }
    void clear()
    {
        bytes_.clear();
        items_.clear();
        numbers_.clear();
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // The bytes of all the names together.
    std::size_t nameBytes() const { return bytes_.size(); }
    // The entry's name is a view into the listing, valid until it is next changed.
    Entry operator[](std::size_t index) const
    {
        const Item &item = items_[index];
        const std::size_t end = index + 1 < items_.size() ? items_[index + 1].at : bytes_.size();
        return {std::string_view(bytes_).substr(item.at, end - item.at), item.attributes,
                item.exactName, numbers_[index]};
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Entry;

        const_iterator() = default;
        const_iterator(const DirectoryListing *listing, std::size_t index)
            : listing_(listing), index_(index)
        {
        }
        Entry operator*() const { return (*listing_)[index_]; }
        const_iterator &operator++()
        {
            ++index_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator &other) const { return index_ == other.index_; }

    private:
        const DirectoryListing *listing_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Item {
        std::size_t at = 0; // where the name begins; it ends where the next one begins
        std::uint32_t attributes = 0;
        bool exactName = true;
    };

    std::string bytes_;
    std::vector<Item> items_;
    std::vector<std::uint64_t> numbers_; // beside the items, which it would widen by half
};

} // namespace vastrel
