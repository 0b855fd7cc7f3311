// SPDX-License-Identifier: MIT
// A listing gives back every entry as it was added, in order, however long or short its name
// (an empty one included, since a name ends where the next begins), and nothing once cleared.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renaming/directory_listing.h"

namespace vastrel {
namespace {

struct Added {
    std::string name;
    std::uint32_t attributes;
    bool exactName;
};

void expectListing(const DirectoryListing &listing, const std::vector<Added> &added,
                   std::size_t count)
{
    ASSERT_EQ(listing.size(), count);
    EXPECT_EQ(listing.empty(), count == 0);
    std::size_t bytes = 0;
    std::size_t i = 0;
    for (const DirectoryListing::Entry entry : listing) {
        ASSERT_LT(i, count);
        EXPECT_EQ(entry.name, added[i].name) << i;
        EXPECT_EQ(entry.attributes, added[i].attributes) << i;
        EXPECT_EQ(entry.exactName, added[i].exactName) << i;
        EXPECT_EQ(listing[i].name, added[i].name) << i;
        bytes += added[i].name.size();
        ++i;
    }
    EXPECT_EQ(i, count);
    EXPECT_EQ(listing.nameBytes(), bytes);
}

TEST(DirectoryListing, GivesBackEveryEntryAsAddedAndNothingOnceCleared)
{
    const std::vector<Added> added = {
        {"photo_000001_holiday.jpg", 0x20, true},
        {"", 0x80, true},
        {"", 0x80, false},
        {"\xc3\xa9t\xc3\xa9.Txt", 0x21, true},
        {"photo\xEF\xBF\xBD.jpg", 0x20, false},
        {std::string(300, 'n'), 0x10, true},
        {"x", 0xFFFFFFFFu, true},
        {"", 0, true},
    };
    for (std::size_t count = 0; count <= added.size(); ++count) {
        DirectoryListing listing;
        for (std::size_t i = 0; i < count; ++i)
            listing.add(added[i].name, added[i].attributes, added[i].exactName);
        ASSERT_NO_FATAL_FAILURE(expectListing(listing, added, count));
        // What is added after the last entry follows it.
        listing.add("after", 0x20);
        ASSERT_EQ(listing[listing.size() - 1].name, "after") << count;
        if (count > 0) {
            EXPECT_EQ(listing[count - 1].name, added[count - 1].name) << count;
        }
        listing.clear();
        ASSERT_NO_FATAL_FAILURE(expectListing(listing, added, 0));
    }
}

} // namespace
} // namespace vastrel
