// SPDX-License-Identifier: MIT
// The journal gives back every rename exactly as it was told of it, whatever the kind of new
// name, the directory or the identity, past the blocks its names are packed into.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "renaming/run_journal.h"

namespace vastrel {
namespace {

// Identities made up per path: some numbered, some by size and time, some missing.
class ScriptedIdentities : public EntryIdentities {
public:
    std::optional<FileIdentity> identify(const std::string &path) override
    {
        ++lookups;
        const auto it = byPath.find(path);
        if (it == byPath.end())
            return std::nullopt;
        return it->second;
    }
    std::map<std::string, FileIdentity> byPath;
    int lookups = 0;
};

struct Told {
    std::string directory, from, to;
    std::optional<FileIdentity> identity; // what the path reached when it was told
};

TEST(RunJournal, GivesBackEveryRenameAsToldAcrossItsBlocks)
{
    const std::vector<std::string> directories = {"/a/", "/b/", "C:\\x\\"};
    // New names of every kind: lower, upper, unchanged bytes beyond ASCII, another name
    // altogether, a longer one, an empty old one.
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"Photo.JPG", "photo.jpg"},
        {"Photo.JPG", "PHOTO.JPG"},
        {"\xc3\xa9t\xc3\xa9.Txt", "\xc3\xa9t\xc3\xa9.txt"},
        {"ab", "cd"},
        {"x", "x-longer"},
        {"", "y"},
        {"same", "same"},
    };
    ScriptedIdentities identities;
    RunJournal journal(&identities);
    std::vector<Told> told;
    // Long names, so that they fill several of the journal's blocks.
    const std::string padding(240, 'n');
    for (int i = 0; i < 12000; ++i) {
        const auto &[from, to] = kinds[static_cast<std::size_t>(i) % kinds.size()];
        Told entry{.directory = directories[static_cast<std::size_t>(i / 7) % directories.size()],
                   .from = from + padding.substr(0, static_cast<std::size_t>(i % 241)),
                   .to = to + padding.substr(0, static_cast<std::size_t>(i % 241)),
                   .identity = std::nullopt};
        if (i % 3 == 0)
            identities.byPath[entry.directory + entry.to] =
                FileIdentity{.volume = 1, .file = 100u + i, .numberLasts = true};
        else if (i % 3 == 1)
            identities.byPath[entry.directory + entry.to] = FileIdentity{
                .volume = 2, .numberLasts = false, .size = 7u + i, .modified = -1000000LL * i};
        else
            identities.byPath.erase(entry.directory + entry.to);
        entry.identity = identities.identify(entry.directory + entry.to);
        journal.renamed(entry.directory, entry.from, entry.to);
        told.push_back(entry);
    }
    ASSERT_EQ(journal.size(), told.size());
    std::map<std::string, std::uint32_t> indices;
    for (std::size_t i = 0; i < told.size(); ++i) {
        const RunJournal::Entry entry = journal.entry(i);
        ASSERT_EQ(entry.directory, told[i].directory) << i;
        ASSERT_EQ(entry.from, told[i].from) << i;
        ASSERT_EQ(entry.to, told[i].to) << i;
        // One index per directory, the same for each of its entries.
        const auto [known, added] = indices.try_emplace(told[i].directory, entry.directoryIndex);
        EXPECT_EQ(known->second, entry.directoryIndex) << i;
        EXPECT_TRUE(!added || indices.size() == entry.directoryIndex + 1U) << i;
        const std::optional<FileIdentity> &expected = told[i].identity;
        ASSERT_EQ(entry.identity.has_value(), expected.has_value()) << i;
        if (expected) {
            EXPECT_EQ(*entry.identity, *expected) << i;
            EXPECT_EQ(entry.identity->volume, expected->volume);
            EXPECT_EQ(entry.identity->numberLasts, expected->numberLasts);
            if (!expected->numberLasts) {
                EXPECT_EQ(entry.identity->size, expected->size);
                EXPECT_EQ(entry.identity->modified, expected->modified);
            }
        }
    }
    journal.clear();
    EXPECT_TRUE(journal.empty());
    journal.renamed("/a/", "A", "a");
    ASSERT_EQ(journal.size(), 1U);
    EXPECT_EQ(journal.entry(0).to, "a");
    EXPECT_EQ(journal.entry(0).directory, "/a/");
}

// A file number known from just before the rename stands for what the new name reaches once the
// directory's first one has matched the lookup on a volume whose numbers last; anywhere else the
// new name is looked up.
TEST(RunJournal, KnownFileNumbersStandInOnlyWhereTheFirstMatchedALastingNumber)
{
    ScriptedIdentities identities;
    identities.byPath["/ext4/b"] = FileIdentity{7, 41, true, 0, 0};
    identities.byPath["/fuse/b"] = FileIdentity{8, 43, false, 12, 34};
    identities.byPath["/madeup/b"] = FileIdentity{9, 55, true, 0, 0};
    RunJournal journal(&identities);
    struct Case {
        const char *directory;
        std::uint64_t number;
        FileIdentity expected;
        int lookups; // of new names, so far
    };
    const Case cases[] = {
        {"/ext4/", 41, {7, 41, true, 0, 0}, 1},    // the first: looked up, and it matches
        {"/ext4/", 42, {7, 42, true, 0, 0}, 1},    // then the number, on that volume
        {"/ext4/", 0, {7, 41, true, 0, 0}, 2},     // no number known: looked up
        {"/fuse/", 43, {8, 43, false, 12, 34}, 3}, // numbers that do not last: looked up
        {"/fuse/", 43, {8, 43, false, 12, 34}, 4}, // every time
        {"/madeup/", 44, {9, 55, true, 0, 0}, 5},  // the listing's number is not the system's
        {"/madeup/", 55, {9, 55, true, 0, 0}, 6},  // so the directory is never trusted
        {"/missing/", 45, {0, 0, true, 0, 0}, 7},  // nothing found: no identity
    };
    for (const Case &c : cases) {
        journal.renamed(c.directory, "B", "b", c.number);
        const RunJournal::Entry entry = journal.entry(journal.size() - 1);
        EXPECT_EQ(identities.lookups, c.lookups) << c.directory << c.number;
        EXPECT_EQ(entry.to, "b");
        EXPECT_EQ(entry.from, "B");
        if (std::string(c.directory) == "/missing/") {
            EXPECT_FALSE(entry.identity);
            continue;
        }
        ASSERT_TRUE(entry.identity) << c.directory << c.number;
        EXPECT_EQ(*entry.identity, c.expected) << c.directory << c.number;
        EXPECT_EQ(entry.identity->volume, c.expected.volume) << c.directory << c.number;
    }
    // After clear() a directory's numbers are checked again: it may be another by then.
    journal.clear();
    journal.renamed("/ext4/", "B", "b", 42);
    EXPECT_EQ(identities.lookups, 8);
    EXPECT_EQ(journal.entry(0).identity->file, 41U);
}

TEST(RunJournal, WithoutIdentitiesRecordsNone)
{
    RunJournal journal;
    journal.renamed("/a/", "A", "a");
    EXPECT_FALSE(journal.entry(0).identity);
}

} // namespace
} // namespace vastrel
