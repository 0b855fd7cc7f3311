// SPDX-License-Identifier: MIT
// Case-only renames on volumes that behave like the ones the program meets, in memory: what a
// disk here cannot show (Linux's own FAT, Wine's and Windows' volumes, a volume without the
// no-replace flag), other programs changing a directory mid-run, and a crash between two steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "renaming/case_mover.h"
#include "renaming/rename_run.h"
#include "run_checks.h"

namespace vastrel {
namespace {

using testing::failedLines;
using testing::runLogged;

std::string folded(std::string name)
{
    for (char &c : name)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
    return name;
}

// What a volume does with a rename whose target reaches the entry itself in another spelling.
enum class Self { Respell, Nothing, Refuse };

struct Behaviour {
    const char *name;
    bool ignoresCase;
    bool noReplaceFlag; // false: refused as unsupported unless the target name is held
    Self noReplaceSelf;
    std::optional<Self> inPlaceSelf; // empty: the platform has no plain rename
    int staleRefusals = 0;           // refusals a name that moved away still gets (Wine over FUSE)
    bool canRename = true;           // whether a safe case change exists there at all
};

void PrintTo(const Behaviour &behaviour, std::ostream *out) { *out << behaviour.name; }

const Behaviour Ext4{"ext4", false, true, Self::Respell, Self::Respell};
const Behaviour ExfatFuse{"exfat_fuse", true, false, Self::Refuse, Self::Respell};
const Behaviour FatFuse{"fat_fuse", true, true, Self::Refuse, Self::Respell};
const Behaviour LinuxFat{"linux_fat", true, true, Self::Refuse, Self::Nothing};
const Behaviour Ntfs{"ntfs", true, true, Self::Respell, std::nullopt};
const Behaviour WineVolume{"wine_volume", true, true, Self::Nothing, std::nullopt};
const Behaviour WineOnExfat{"wine_on_exfat", true, true, Self::Refuse, std::nullopt, 3};
const Behaviour NoFlagRespectsCase{"no_flag_respects_case", false, false, Self::Respell,
                                   Self::Respell,           0,     false};

struct Step {
    std::string kind; // "noreplace" or "inplace"
    std::string from, to;
};

struct Entry {
    std::string name, contents;
};

struct FakeDir {
    Behaviour behaviour;
    std::vector<Entry> entries;
    int listings = 0;
    int steps = 0;
    int replaced = 0; // entries a replacing rename destroyed
    std::string staleName;
    int staleLeft = 0;
    // Another program, or a crash: may change the directory or throw; a value is the step's
    // outcome in place of doing it.
    std::function<std::optional<StepOutcome>(const Step &)> onStep;

    int find(const std::string &name) const
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].name == name)
                return static_cast<int>(i);
        }
        if (behaviour.ignoresCase) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (folded(entries[i].name) == folded(name))
                    return static_cast<int>(i);
            }
        }
        return -1;
    }
    void add(const std::string &name, const std::string &contents)
    {
        entries.push_back({name, contents});
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Entry &entry : entries)
            result.push_back(entry.name);
        std::sort(result.begin(), result.end());
        return result;
    }
    std::string contentsOf(const std::string &name) const
    {
        for (const Entry &entry : entries) {
            if (entry.name == name)
                return entry.contents;
        }
        return "(none)";
    }

    StepOutcome apply(const Step &step)
    {
        ++steps;
        if (onStep) {
            if (std::optional<StepOutcome> forced = onStep(step))
                return *forced;
        }
        const StepOutcome taken{StepResult::Taken, "File exists"};
        const int source = find(step.from);
        if (source < 0)
            return {StepResult::Failed, "No such file or directory"};
        const int target = find(step.to);
        if (step.kind == "inplace") {
            if (!behaviour.inPlaceSelf)
                return {StepResult::Unsupported, {}};
            if (target >= 0 && target != source) {
                ++replaced;
                entries.erase(entries.begin() + target);
                entries[static_cast<std::size_t>(find(step.from))].name = step.to;
            } else if (target < 0 || *behaviour.inPlaceSelf == Self::Respell) {
                entries[static_cast<std::size_t>(source)].name = step.to;
            }
            return {};
        }
        if (staleLeft > 0 && folded(step.to) == folded(staleName))
            return taken;
        if (target >= 0 && target != source)
            return taken;
        if (target == source) {
            if (entries[static_cast<std::size_t>(source)].name == step.to
                || behaviour.noReplaceSelf == Self::Nothing)
                return {};
            if (behaviour.noReplaceSelf == Self::Refuse) {
                staleName = step.to;
                staleLeft = behaviour.staleRefusals;
                return taken;
            }
        } else if (!behaviour.noReplaceFlag) {
            return {StepResult::Unsupported, "Invalid argument"};
        }
        entries[static_cast<std::size_t>(source)].name = step.to;
        return {};
    }
};

// Holds its directory, as the POSIX layer holds a descriptor: a directory put in its place
// later is not the one it renames in.
class FakeAccess final : public DirectoryAccess {
public:
    explicit FakeAccess(std::shared_ptr<FakeDir> dir) : dir_(std::move(dir)) {}
    std::optional<std::vector<std::string>> listNames() override
    {
        ++dir_->listings;
        std::vector<std::string> names;
        for (const Entry &entry : dir_->entries)
            names.push_back(entry.name);
        return names;
    }
    bool reaches(const std::string &name) override { return dir_->find(name) >= 0; }
    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
    {
        return dir_->apply({"noreplace", from, to});
    }
    StepOutcome renameInPlace(const std::string &from, const std::string &to) override
    {
        return dir_->apply({"inplace", from, to});
    }

private:
    std::shared_ptr<FakeDir> dir_;
};

class FakeVolume final : public FileServices {
public:
    std::map<std::string, std::shared_ptr<FakeDir>> dirs; // by prefix, "/v/d/"
    int pauses = 0;

    std::shared_ptr<FakeDir> make(const std::string &prefix, const Behaviour &behaviour)
    {
        auto dir = std::make_shared<FakeDir>();
        dir->behaviour = behaviour;
        dirs[prefix] = dir;
        return dir;
    }
    int listings() const
    {
        int total = 0;
        for (const auto &[prefix, dir] : dirs)
            total += dir->listings;
        return total;
    }

    bool IsExistingDirectory(const std::string &path) override
    {
        return dirs.count(DirectoryPrefix(path, PathStyle::Posix)) != 0;
    }
    bool IsExistingFile(const std::string &path) override
    {
        const SplitPath parts = SplitFilePath(path, PathStyle::Posix);
        const auto dir = dirs.find(parts.directory);
        return dir != dirs.end() && dir->second->find(parts.name) >= 0;
    }
    bool EnumerateEntries(const std::string &pattern,
                          const std::function<void(const DirectoryEntry &)> &onEntry) override
    {
        const auto dir = dirs.find(pattern.substr(0, pattern.size() - 1));
        if (dir == dirs.end())
            return false;
        ++dir->second->listings;
        const std::vector<Entry> entries = dir->second->entries;
        for (const Entry &entry : entries)
            onEntry({entry.name, attr::Archive});
        return true;
    }
    std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                   std::string &reason) override
    {
        const auto dir = dirs.find(directory);
        if (dir == dirs.end()) {
            reason = "No such file or directory";
            return nullptr;
        }
        return std::make_unique<FakeAccess>(dir->second);
    }
    std::string processTag() override { return "77"; }
    void pause(int) override
    {
        ++pauses;
        for (auto &[prefix, dir] : dirs)
            dir->staleLeft = std::max(0, dir->staleLeft - 1);
    }
};

std::vector<std::string> runDirectory(FakeVolume &volume, const std::string &text, CaseMode mode)
{
    return runLogged({RenameMode::Directory, mode, text, {}, PathStyle::Posix}, volume).lines;
}

std::vector<std::string> runFiles(FakeVolume &volume, const std::vector<std::string> &list,
                                  CaseMode mode)
{
    return runLogged({RenameMode::IndividualFiles, mode, "", list, PathStyle::Posix}, volume).lines;
}

std::string photo(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "img_%03d.jpg", i);
    return name;
}

// A directory of photos named in lower case, each holding its own name.
std::shared_ptr<FakeDir> photos(FakeVolume &volume, const Behaviour &behaviour, int count,
                                const std::string &prefix = "/v/d/")
{
    std::shared_ptr<FakeDir> dir = volume.make(prefix, behaviour);
    for (int i = 0; i < count; ++i)
        dir->add(photo(i), photo(i));
    return dir;
}

std::vector<std::string> photoNames(int count, CaseMode mode)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(ApplyCase(photo(i), mode));
    std::sort(names.begin(), names.end());
    return names;
}

class EveryVolume : public ::testing::TestWithParam<Behaviour> {};

// The cost of a run is one or two renames an entry and a few listings a directory, however many
// entries it holds; the result is exactly the spellings asked for, or a refusal that says why.
TEST_P(EveryVolume, UpperThenLowerAtTheCostOfTheRenames)
{
    const Behaviour &behaviour = GetParam();
    for (const int count : {1, 40, 400}) {
        FakeVolume volume;
        std::shared_ptr<FakeDir> dir = photos(volume, behaviour, count);
        for (const CaseMode mode : {CaseMode::Upper, CaseMode::Lower}) {
            dir->listings = dir->steps = 0;
            const std::vector<std::string> lines = runDirectory(volume, "/v/d", mode);
            ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
            EXPECT_LE(dir->listings, 4) << count;
            EXPECT_LE(dir->steps, 2 * count + 4 + volume.pauses) << count;
            EXPECT_EQ(dir->replaced, 0);
            if (behaviour.canRename) {
                EXPECT_EQ(failedLines(lines), 0u) << lines.front();
                EXPECT_EQ(dir->names(), photoNames(count, mode)) << count;
            } else if (mode == CaseMode::Upper) {
                EXPECT_EQ(lines.front(), "/v/d/img_000.jpg >> /v/d/IMG_000.JPG (failed: "
                                             + std::string(NoSafeRenameReason) + ")");
                EXPECT_EQ(failedLines(lines), lines.size());
                EXPECT_EQ(dir->names(), photoNames(count, CaseMode::Lower));
            }
        }
        EXPECT_LE(volume.pauses, 2 * 40) << "waits are for the first entry of a run alone";
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(dir->contentsOf(photo(i)), photo(i));
    }
}

// A listed path may be typed in another case than the name is stored in: the stored name takes
// the spelling asked for, even when the typed text already is that spelling.
TEST_P(EveryVolume, ListedPathTypedInAnotherCaseGetsTheSpellingAskedFor)
{
    const Behaviour &behaviour = GetParam();
    if (!behaviour.ignoresCase)
        GTEST_SKIP() << "a typed spelling reaches only itself here";
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = volume.make("/v/d/", behaviour);
    dir->add("abc", "1");
    dir->add("mixed.txt", "2");
    const std::vector<std::string> lines =
        runFiles(volume, {"/v/d/ABC", "/v/d/Mixed.TXT"}, CaseMode::Upper);
    EXPECT_EQ(lines, (std::vector<std::string>{"/v/d/ABC >> /v/d/ABC",
                                               "/v/d/Mixed.TXT >> /v/d/MIXED.TXT"}));
    EXPECT_EQ(dir->names(), (std::vector<std::string>{"ABC", "MIXED.TXT"}));
    EXPECT_EQ(dir->contentsOf("ABC"), "1");
    EXPECT_LE(dir->listings, 4);
}

INSTANTIATE_TEST_SUITE_P(Volumes, EveryVolume,
                         ::testing::Values(Ext4, ExfatFuse, FatFuse, LinuxFat, Ntfs, WineVolume,
                                           WineOnExfat, NoFlagRespectsCase),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CaseMoverListings, FilesInSeveralDirectoriesCostAFewListingsEach)
{
    FakeVolume volume;
    std::vector<std::string> list;
    for (const char *prefix : {"/v/a/", "/v/b/", "/v/c/"}) {
        photos(volume, LinuxFat, 60, prefix);
        for (int i = 0; i < 60; ++i)
            list.push_back(prefix + photo(i));
    }
    const std::vector<std::string> lines = runFiles(volume, list, CaseMode::Upper);
    EXPECT_EQ(failedLines(lines), 0u);
    for (const auto &[prefix, dir] : volume.dirs) {
        EXPECT_LE(dir->listings, 4) << prefix;
        EXPECT_EQ(dir->names(), photoNames(60, CaseMode::Upper)) << prefix;
    }
}

// Where a name's other-case spelling reaches nothing, typed names are stored as typed: no list
// of the directory's names is read to resolve them.
TEST(CaseMoverListings, TypedNamesOnAVolumeThatRespectsCaseNeedNoLookup)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = photos(volume, Ext4, 60);
    std::vector<std::string> list;
    for (int i = 0; i < 60; ++i)
        list.push_back("/v/d/" + photo(i));
    EXPECT_EQ(failedLines(runFiles(volume, list, CaseMode::Upper)), 0u);
    EXPECT_LE(dir->listings, 1) << "the one read-back of the first rename";
    EXPECT_EQ(dir->names(), photoNames(60, CaseMode::Upper));
}

// readme beside README: every rename is refused by the system and both keep their contents,
// at one attempt per entry and no listing per entry.
TEST(CaseMoverTwins, TwinSpellingsAreNeverMergedAndCostNoListingEach)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = volume.make("/v/d/", Ext4);
    for (int i = 0; i < 300; ++i) {
        dir->add(photo(i), "lower");
        dir->add(ApplyCase(photo(i), CaseMode::Upper), "upper");
    }
    const std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
    EXPECT_EQ(failedLines(lines), 300u);
    EXPECT_EQ(lines.front(), "/v/d/img_000.jpg >> /v/d/IMG_000.JPG (failed: File exists)");
    EXPECT_LE(dir->listings, 3);
    EXPECT_LE(dir->steps, 300);
    EXPECT_EQ(dir->entries.size(), 600u);
    EXPECT_EQ(dir->contentsOf("img_299.jpg"), "lower");
    EXPECT_EQ(dir->contentsOf("IMG_299.JPG"), "upper");
}

// Another program takes the name as soon as the entry leaves it, between the two steps on a
// volume that needs two. Neither file is lost, and the line says where the original is.
TEST(CaseMoverIntruder, NameTakenBetweenTheStepsLeavesBothAndSaysWhere)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = photos(volume, LinuxFat, 20);
    int intruders = 0;
    dir->onStep = [&](const Step &step) -> std::optional<StepOutcome> {
        const bool second = step.from.find(".vastrel-") != std::string::npos;
        if (second && dir->find(photo(5)) < 0 && folded(step.to) == photo(5)) {
            dir->add(photo(5), "intruder");
            ++intruders;
        }
        return std::nullopt;
    };
    const std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
    ASSERT_EQ(intruders, 1);
    const std::string &line = lines[5];
    const std::string start = "/v/d/img_005.jpg >> /v/d/IMG_005.JPG (failed: File exists; left as "
                              "img_005.jpg.vastrel-77-";
    EXPECT_EQ(line.rfind(start, 0), 0u) << line;
    const std::string left =
        line.substr(line.find("left as ") + 8, line.size() - line.find("left as ") - 9);
    EXPECT_EQ(dir->contentsOf(left), photo(5));
    EXPECT_EQ(dir->contentsOf(photo(5)), "intruder");
    EXPECT_EQ(dir->entries.size(), 21u);
    EXPECT_EQ(failedLines(lines), 1u);
    EXPECT_EQ(dir->replaced, 0);
}

TEST(CaseMoverIntruder, SecondStepRefusedAndPutBackSaysOnlyWhy)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = photos(volume, LinuxFat, 3);
    dir->onStep = [&](const Step &step) -> std::optional<StepOutcome> {
        if (step.to == "IMG_001.JPG" && step.from != photo(1))
            return StepOutcome{StepResult::Failed, "Permission denied"};
        return std::nullopt;
    };
    const std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
    EXPECT_EQ(lines[1], "/v/d/img_001.jpg >> /v/d/IMG_001.JPG (failed: Permission denied)");
    EXPECT_EQ(dir->names(),
              (std::vector<std::string>{"IMG_000.JPG", "IMG_002.JPG", "img_001.jpg"}));
}

// A crash between the two steps leaves the entry under a name that still shows the original.
TEST(CaseMoverCrash, KillBetweenTheStepsLeavesTheOriginalNameRecognisable)
{
    struct Killed {};
    std::string longName = "abcdefghij"; // 250 bytes, ending in two-byte characters
    for (int i = 0; i < 120; ++i)
        longName += "\xC3\xA9";
    for (const std::string &original : {std::string("name3.txt"), longName}) {
        FakeVolume volume;
        std::shared_ptr<FakeDir> dir = volume.make("/v/d/", LinuxFat);
        dir->add("name1.txt", "one");
        dir->add(original, "three");
        const std::string wanted = ApplyCase(original, CaseMode::Upper);
        dir->onStep = [&](const Step &step) -> std::optional<StepOutcome> {
            if (step.from.find(".vastrel-") != std::string::npos && step.to == wanted)
                throw Killed{};
            return std::nullopt;
        };
        EXPECT_THROW(runDirectory(volume, "/v/d", CaseMode::Upper), Killed);
        ASSERT_EQ(dir->entries.size(), 2u);
        const Entry &left = dir->entries[1];
        EXPECT_EQ(left.contents, "three");
        EXPECT_LE(left.name.size(), 255u);
        const std::size_t suffix = left.name.find(".vastrel-77-");
        ASSERT_NE(suffix, std::string::npos) << left.name;
        const std::string kept = left.name.substr(0, suffix);
        EXPECT_EQ(original.rfind(kept, 0), 0u) << left.name;
        EXPECT_GE(kept.size(), std::min<std::size_t>(original.size(), 230u)) << left.name;
        EXPECT_NE(
            static_cast<unsigned char>(original[kept.size() < original.size() ? kept.size() : 0])
                & 0xC0,
            0x80u)
            << "cut inside a character";
    }
}

// What the run learned goes stale when another program changes the directory: renames may fail,
// and say so, but nothing is replaced.
TEST(CaseMoverStale, TwinMadeAfterTheListingIsKept)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = photos(volume, Ext4, 10);
    dir->onStep = [&](const Step &step) -> std::optional<StepOutcome> {
        if (step.from == photo(6) && dir->find("IMG_006.JPG") < 0)
            dir->add("IMG_006.JPG", "newcomer");
        return std::nullopt;
    };
    const std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
    EXPECT_EQ(lines[6], "/v/d/img_006.jpg >> /v/d/IMG_006.JPG (failed: File exists)");
    EXPECT_EQ(failedLines(lines), 1u);
    EXPECT_EQ(dir->contentsOf("img_006.jpg"), photo(6));
    EXPECT_EQ(dir->contentsOf("IMG_006.JPG"), "newcomer");
    EXPECT_EQ(dir->contentsOf("IMG_007.JPG"), photo(7));
}

TEST(CaseMoverStale, DirectoryReplacedMidRunIsNotTouched)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> original = photos(volume, ExfatFuse, 10);
    std::shared_ptr<FakeDir> replacement;
    original->onStep = [&](const Step &step) -> std::optional<StepOutcome> {
        if (step.from == photo(4) && !replacement) {
            // Another program moves the folder away and puts one that respects case in its place.
            replacement = volume.make("/v/d/", Ext4);
            for (int i = 0; i < 10; ++i) {
                replacement->add(photo(i), "lower");
                replacement->add(ApplyCase(photo(i), CaseMode::Upper), "upper");
            }
        }
        return std::nullopt;
    };
    const std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
    ASSERT_TRUE(replacement);
    EXPECT_EQ(failedLines(lines), 0u);
    EXPECT_EQ(original->names(), photoNames(10, CaseMode::Upper));
    EXPECT_EQ(original->replaced + replacement->replaced, 0);
    EXPECT_EQ(replacement->entries.size(), 20u);
    EXPECT_EQ(replacement->steps, 0);
}

TEST(CaseMoverStale, EntryRemovedAfterTheListingFailsWithTheSystemsReason)
{
    for (const Behaviour &behaviour : {ExfatFuse, LinuxFat, WineVolume, Ext4}) {
        FakeVolume volume;
        std::shared_ptr<FakeDir> dir = photos(volume, behaviour, 6);
        dir->onStep = [&](const Step &step) -> std::optional<StepOutcome> {
            if (step.from == photo(2)) {
                const int gone = dir->find(photo(3));
                if (gone >= 0)
                    dir->entries.erase(dir->entries.begin() + gone);
            }
            return std::nullopt;
        };
        const std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
        EXPECT_EQ(lines[3],
                  "/v/d/img_003.jpg >> /v/d/IMG_003.JPG (failed: No such file or directory)")
            << behaviour.name;
        EXPECT_EQ(failedLines(lines), 1u) << behaviour.name;
        EXPECT_EQ(dir->entries.size(), 5u) << behaviour.name;
    }
}

TEST(CaseMoverMovePath, RefusesAMoveBetweenDirectoriesOrOntoAnotherEntry)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = volume.make("/v/d/", ExfatFuse);
    dir->add("one", "1");
    dir->add("two", "2");
    volume.make("/v/e/", ExfatFuse);
    CaseMover mover(volume);
    EXPECT_FALSE(mover.MovePath("/v/d/one", "/v/e/one", PathStyle::Posix).ok);
    const MoveOutcome onto = mover.MovePath("/v/d/one", "/v/d/TWO", PathStyle::Posix);
    EXPECT_FALSE(onto.ok);
    EXPECT_EQ(onto.reason, "File exists");
    const MoveOutcome fresh = mover.MovePath("/v/d/one", "/v/d/three", PathStyle::Posix);
    EXPECT_EQ(fresh.reason, NoSafeRenameReason) << "no no-replace flag on this volume";
    EXPECT_EQ(dir->names(), (std::vector<std::string>{"one", "two"}));
}

} // namespace
} // namespace vastrel
