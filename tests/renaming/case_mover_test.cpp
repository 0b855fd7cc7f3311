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

#include "folded_name.h"
#include "forwarding_access.h"
#include "renaming/case_mover.h"
#include "renaming/rename_run.h"
#include "run_checks.h"

namespace vastrel {
namespace {

using testing::failedLines;
using testing::folded;
using testing::runLogged;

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
    bool links = true;               // whether a regular file can get a second name
    bool listsFolded = false;        // the listing shows every name folded (lowntfs-3g ignore_case)
};

void PrintTo(const Behaviour &behaviour, std::ostream *out) { *out << behaviour.name; }

const Behaviour Ext4{.name = "ext4",
                     .ignoresCase = false,
                     .noReplaceFlag = true,
                     .noReplaceSelf = Self::Respell,
                     .inPlaceSelf = Self::Respell};
const Behaviour ExfatFuse{.name = "exfat_fuse",
                          .ignoresCase = true,
                          .noReplaceFlag = false,
                          .noReplaceSelf = Self::Refuse,
                          .inPlaceSelf = Self::Respell,
                          .links = false};
const Behaviour FatFuse{.name = "fat_fuse",
                        .ignoresCase = true,
                        .noReplaceFlag = true,
                        .noReplaceSelf = Self::Refuse,
                        .inPlaceSelf = Self::Respell,
                        .links = false};
const Behaviour LinuxFat{.name = "linux_fat",
                         .ignoresCase = true,
                         .noReplaceFlag = true,
                         .noReplaceSelf = Self::Refuse,
                         .inPlaceSelf = Self::Nothing,
                         .links = false};
const Behaviour Ntfs{.name = "ntfs",
                     .ignoresCase = true,
                     .noReplaceFlag = true,
                     .noReplaceSelf = Self::Respell,
                     .inPlaceSelf = std::nullopt};
const Behaviour WineVolume{.name = "wine_volume",
                           .ignoresCase = true,
                           .noReplaceFlag = true,
                           .noReplaceSelf = Self::Nothing,
                           .inPlaceSelf = std::nullopt};
const Behaviour WineOnExfat{.name = "wine_on_exfat",
                            .ignoresCase = true,
                            .noReplaceFlag = true,
                            .noReplaceSelf = Self::Refuse,
                            .inPlaceSelf = std::nullopt,
                            .staleRefusals = 3};
const Behaviour NoFlagRespectsCase{.name = "no_flag_respects_case",
                                   .ignoresCase = false,
                                   .noReplaceFlag = false,
                                   .noReplaceSelf = Self::Respell,
                                   .inPlaceSelf = Self::Respell};
const Behaviour NoFlagNoLinks{.name = "no_flag_no_links",
                              .ignoresCase = false,
                              .noReplaceFlag = false,
                              .noReplaceSelf = Self::Respell,
                              .inPlaceSelf = Self::Respell,
                              .canRename = false,
                              .links = false};
// No safe step: a link is not where names fold unseen by the system.
const Behaviour LowNtfsIgnoringCase{.name = "lowntfs_ignore_case",
                                    .ignoresCase = true,
                                    .noReplaceFlag = false,
                                    .noReplaceSelf = Self::Refuse,
                                    .inPlaceSelf = Self::Respell,
                                    .canRename = false,
                                    .listsFolded = true};

struct Step {
    std::string kind; // "noreplace", "inplace" or "link"
    std::string from, to;
};

struct Entry {
    std::string name, contents;
    bool listed = true; // false: reached by its name, never listed (a snapshot folder)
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
    // Another program changing the directory right before a listing is read.
    std::function<void()> beforeListing;
    std::optional<std::string> probeFailure; // the system's reason where no file can be made
    int probes = 0;                          // probes the run tried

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
    void add(const std::string &name, const std::string &contents, bool listed = true)
    {
        entries.push_back({name, contents, listed});
    }
    void rename(const std::string &from, const std::string &to)
    {
        const int at = find(from);
        if (at >= 0)
            entries[static_cast<std::size_t>(at)].name = to;
    }
    // Every content the directory held at the start, under some name.
    std::vector<std::string> contents() const
    {
        std::vector<std::string> result;
        for (const Entry &entry : entries)
            result.push_back(entry.contents);
        std::sort(result.begin(), result.end());
        return result;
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

    StepOutcome create(const std::string &name)
    {
        if (name.rfind(".vastrel-Probe-", 0) == 0)
            ++probes;
        if (probeFailure)
            return {StepResult::Failed, *probeFailure};
        if (find(name) >= 0)
            return {StepResult::Taken, "File exists"};
        add(name, "probe");
        return {};
    }

    StepOutcome link(const std::string &existing, const std::string &name)
    {
        return apply({"link", existing, name});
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
        if (step.kind == "link") {
            if (!behaviour.links)
                return {StepResult::Unsupported, "Operation not permitted"};
            if (target >= 0)
                return taken;
            add(step.to, entries[static_cast<std::size_t>(source)].contents);
            return {};
        }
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
    FakeAccess(std::shared_ptr<FakeDir> dir, int &open, int &mostOpen,
               std::function<bool(const FakeDir *)> named)
        : dir_(std::move(dir)), open_(open), named_(std::move(named))
    {
        mostOpen = std::max(mostOpen, ++open_);
    }
    ~FakeAccess() override { --open_; }
    FakeAccess(const FakeAccess &) = delete;
    FakeAccess &operator=(const FakeAccess &) = delete;

    ListingEnd EnumerateEntries(DirectoryListing &entries) override
    {
        entries.clear();
        for (const std::string &name : listed())
            entries.add(name, attr::Archive);
        return ListingEnd::Complete;
    }
    std::optional<std::vector<std::string>> listNames() override { return listed(); }
    bool stillNamed() override { return named_(dir_.get()); }
    EntryType typeOf(const std::string &name, Links) override
    {
        return dir_->find(name) >= 0 ? EntryType::RegularFile : EntryType::None;
    }
    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
    {
        return dir_->apply({"noreplace", from, to});
    }
    StepOutcome renameInPlace(const std::string &from, const std::string &to) override
    {
        return dir_->apply({"inplace", from, to});
    }
    StepOutcome linkNew(const std::string &existing, const std::string &name) override
    {
        return dir_->link(existing, name);
    }
    StepOutcome createNew(const std::string &name) override { return dir_->create(name); }
    StepOutcome removeFile(const std::string &name) override
    {
        const int at = dir_->find(name);
        if (at < 0)
            return {StepResult::Failed, "No such file or directory"};
        dir_->entries.erase(dir_->entries.begin() + at);
        return {};
    }

private:
    std::vector<std::string> listed()
    {
        if (dir_->beforeListing)
            dir_->beforeListing();
        ++dir_->listings;
        std::vector<std::string> names;
        for (const Entry &entry : dir_->entries) {
            if (entry.listed)
                names.push_back(dir_->behaviour.listsFolded ? folded(entry.name) : entry.name);
        }
        return names;
    }

    std::shared_ptr<FakeDir> dir_;
    int &open_;
    std::function<bool(const FakeDir *)> named_; // whether the path still names this directory
};

class FakeVolume final : public FileServices {
public:
    std::map<std::string, std::shared_ptr<FakeDir>> dirs; // by prefix, "/v/d/"
    int pauses = 0;
    int openDirectories = 0;
    int mostOpenDirectories = 0;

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
    std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                   std::string &reason) override
    {
        const auto dir = dirs.find(directory);
        if (dir == dirs.end()) {
            reason = "No such file or directory";
            return nullptr;
        }
        return std::make_unique<FakeAccess>(dir->second, openDirectories, mostOpenDirectories,
                                            [this, directory](const FakeDir *held) {
                                                const auto now = dirs.find(directory);
                                                return now != dirs.end()
                                                       && now->second.get() == held;
                                            });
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
    if (behaviour.canRename) {
        EXPECT_EQ(lines, (std::vector<std::string>{"/v/d/ABC >> /v/d/ABC",
                                                   "/v/d/Mixed.TXT >> /v/d/MIXED.TXT"}));
        EXPECT_EQ(dir->names(), (std::vector<std::string>{"ABC", "MIXED.TXT"}));
    } else {
        const std::string refused = std::string(" (failed: ") + NoSafeRenameReason + ")";
        EXPECT_EQ(lines, (std::vector<std::string>{"/v/d/ABC >> /v/d/ABC" + refused,
                                                   "/v/d/Mixed.TXT >> /v/d/MIXED.TXT" + refused}));
        EXPECT_EQ(dir->names(), (std::vector<std::string>{"abc", "mixed.txt"}));
    }
    EXPECT_EQ(dir->contentsOf(dir->names().front()), "1");
    EXPECT_LE(dir->listings, 4);
}

// A name already as asked takes no step at all, walked or typed, twin or not, where the listing
// shows stored spellings: on a FUSE volume a rename onto a spelling another program holds open
// first moves what that spelling reaches aside, and where names fold that is the file itself.
TEST_P(EveryVolume, NameAlreadyAsAskedTakesNoStep)
{
    const Behaviour &behaviour = GetParam();
    if (behaviour.listsFolded)
        GTEST_SKIP() << "the listing hides stored spellings: no name is known to be as asked";
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = volume.make("/v/d/", behaviour);
    dir->add("DONE.TXT", "done");
    dir->add("todo.txt", "todo");
    std::vector<std::string> touched;
    dir->onStep = [&](const Step &step) -> std::optional<StepOutcome> {
        if (folded(step.from) == "done.txt" || folded(step.to) == "done.txt")
            touched.push_back(step.kind + " " + step.from + " -> " + step.to);
        return std::nullopt;
    };
    std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "/v/d/DONE.TXT >> /v/d/DONE.TXT");
    if (behaviour.canRename) {
        EXPECT_EQ(lines.back(), "/v/d/todo.txt >> /v/d/TODO.TXT") << "the job is done";
    }
    lines = runFiles(volume, {"/v/d/DONE.TXT"}, CaseMode::Upper);
    EXPECT_EQ(lines, std::vector<std::string>{"/v/d/DONE.TXT >> /v/d/DONE.TXT"});
    EXPECT_EQ(touched, std::vector<std::string>{});
    EXPECT_EQ(dir->contentsOf("DONE.TXT"), "done");
}

INSTANTIATE_TEST_SUITE_P(Volumes, EveryVolume,
                         ::testing::Values(Ext4, ExfatFuse, FatFuse, LinuxFat, Ntfs, WineVolume,
                                           WineOnExfat, NoFlagRespectsCase, NoFlagNoLinks,
                                           LowNtfsIgnoringCase),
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

// readme beside README: the listing shows both, so neither is touched; the one to change says
// why, and the one already as asked needs nothing. No step and no listing beyond the walk's own.
TEST(CaseMoverTwins, ListedTwinsAreNeverTouched)
{
    for (const Behaviour &behaviour : {Ext4, WineVolume}) {
        FakeVolume volume;
        std::shared_ptr<FakeDir> dir = volume.make("/v/d/", behaviour);
        for (int i = 0; i < 300; ++i) {
            dir->add(photo(i), "lower");
            dir->add(ApplyCase(photo(i), CaseMode::Upper), "upper");
        }
        dir->add("single.txt", "single");
        const std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
        EXPECT_EQ(failedLines(lines), 300u) << behaviour.name;
        EXPECT_EQ(lines.front(),
                  "/v/d/img_000.jpg >> /v/d/IMG_000.JPG (failed: " + std::string(TwinReason) + ")");
        EXPECT_EQ(lines[1], "/v/d/IMG_000.JPG >> /v/d/IMG_000.JPG");
        EXPECT_EQ(lines.back(), "/v/d/single.txt >> /v/d/SINGLE.TXT") << behaviour.name;
        EXPECT_LE(dir->listings, 3) << behaviour.name;
        EXPECT_LE(dir->steps, 4 + volume.pauses) << "only the single entry moves";
        EXPECT_FALSE(testing::anyTemporary(dir->names())) << behaviour.name;
        EXPECT_EQ(dir->contentsOf("img_299.jpg"), "lower");
        EXPECT_EQ(dir->contentsOf("IMG_299.JPG"), "upper");
        EXPECT_EQ(dir->contentsOf("SINGLE.TXT"), "single");
    }
}

// What the run may learn from can be arranged by another program: a twin moved aside right after
// a refusal, a success renamed back before its read-back, a name the directory reaches but does
// not list. None of it may turn a later case change into a replacement.
struct ForgeryRow {
    const char *name;
    Behaviour behaviour;
    std::function<void(FakeDir &)> arrange; // after the directory is made, before the run
};

void PrintTo(const ForgeryRow &row, std::ostream *out) { *out << row.name; }

class CaseMoverForgery : public ::testing::TestWithParam<ForgeryRow> {};

TEST_P(CaseMoverForgery, NothingIsReplacedAndNoLineLies)
{
    const ForgeryRow &row = GetParam();
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = volume.make("/v/d/", row.behaviour);
    std::vector<std::string> list;
    for (const char *twin : {"readme", "notes", "todo"}) {
        dir->add(twin, std::string(twin) + "-lower");
        dir->add(ApplyCase(twin, CaseMode::Upper), std::string(twin) + "-upper");
        list.push_back(std::string("/v/d/") + twin);
    }
    row.arrange(*dir);
    const std::vector<std::string> before = dir->contents();
    // Typed names: no listing of the run's own shows the twins.
    const std::vector<std::string> lines = runFiles(volume, list, CaseMode::Upper);
    EXPECT_EQ(dir->replaced, 0) << row.name;
    EXPECT_EQ(dir->contents(), before) << row.name;
    ASSERT_EQ(lines.size(), 3u);
    // A line that reads as done moved the lower twin's content to the upper name: another
    // program may free that name, never make the run take it.
    for (const std::string &line : lines) {
        if (line.find(" (failed: ") != std::string::npos)
            continue;
        const std::string twin = line.substr(5, line.find(" >> ") - 5);
        EXPECT_EQ(dir->contentsOf(ApplyCase(twin, CaseMode::Upper)), twin + "-lower") << line;
    }
}

std::function<void(FakeDir &)> twinMovedAsideAfterTheFirstRefusal()
{
    return [](FakeDir &dir) {
        dir.onStep = [&dir, done = false](const Step &step) mutable -> std::optional<StepOutcome> {
            if (done || step.from != "readme")
                return std::nullopt;
            done = true;
            const StepOutcome refused = dir.apply({"noreplace", step.from, step.to});
            dir.rename("README", "README.aside"); // a no-replace move of another program's
            return refused;
        };
    };
}

void twinsMovedAsideBeforeEveryListing(FakeDir &dir)
{
    dir.beforeListing = [&dir] {
        for (const char *twin : {"README", "NOTES", "TODO"})
            dir.rename(twin, std::string(twin) + ".aside");
    };
}

void successRenamedBackBeforeEveryListing(FakeDir &dir)
{
    dir.add("first", "first");
    dir.entries.insert(dir.entries.begin(), dir.entries.back());
    dir.entries.pop_back();
    dir.beforeListing = [&dir] { dir.rename("FIRST", "first"); };
}

// A snapshot folder: "README" and the others reach entries no listing shows.
void namesReachedButNotListed(FakeDir &dir)
{
    for (Entry &entry : dir.entries)
        entry.listed = entry.name == folded(entry.name);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CaseMoverForgery,
    ::testing::Values(ForgeryRow{.name = "twin_moved_aside_after_a_refusal",
                                 .behaviour = Ext4,
                                 .arrange = twinMovedAsideAfterTheFirstRefusal()},
                      ForgeryRow{.name = "twin_moved_aside_no_flag",
                                 .behaviour = NoFlagRespectsCase,
                                 .arrange = twinMovedAsideAfterTheFirstRefusal()},
                      ForgeryRow{.name = "twin_moved_aside_before_every_listing",
                                 .behaviour = Ext4,
                                 .arrange = twinsMovedAsideBeforeEveryListing},
                      ForgeryRow{.name = "success_renamed_back_before_every_listing",
                                 .behaviour = Ext4,
                                 .arrange = successRenamedBackBeforeEveryListing},
                      ForgeryRow{.name = "name_reached_but_not_listed",
                                 .behaviour = Ext4,
                                 .arrange = namesReachedButNotListed}),
    [](const auto &info) { return std::string(info.param.name); });

// A listing that broke part-way is not what the run knows of the directory's names: on a volume
// whose lookups fold case but which stores both spellings, the twin past the break still stops a
// change through a temporary name.
TEST(CaseMoverTwins, ABrokenListingIsNotTakenAsTheWholeDirectory)
{
    class Breaking final : public FileServices {
    public:
        FakeVolume &volume;
        explicit Breaking(FakeVolume &v) : volume(v) {}
        bool IsExistingDirectory(const std::string &p) override
        {
            return volume.IsExistingDirectory(p);
        }
        bool IsExistingFile(const std::string &p) override { return volume.IsExistingFile(p); }
        std::unique_ptr<DirectoryAccess> openDirectory(const std::string &d,
                                                       std::string &r) override
        {
            class Access final : public testing::ForwardingAccess {
            public:
                using ForwardingAccess::ForwardingAccess;
                ListingEnd EnumerateEntries(DirectoryListing &entries) override
                {
                    DirectoryListing whole;
                    inner().EnumerateEntries(whole);
                    entries.clear();
                    if (!whole.empty())
                        entries.add(whole[0].name, whole[0].attributes, whole[0].exactName,
                                    whole[0].fileNumber);
                    return ListingEnd::Broken;
                }
            };
            return std::make_unique<Access>(volume.openDirectory(d, r));
        }
        std::string processTag() override { return "77"; }
        void pause(int ms) override { volume.pause(ms); }
    };
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = volume.make("/v/d/", WineVolume);
    dir->add("img_000.jpg", "lower");
    dir->add("IMG_000.JPG", "upper");
    Breaking files(volume);
    const std::vector<std::string> lines =
        runLogged({RenameMode::Directory, CaseMode::Upper, "/v/d", {}, PathStyle::Posix}, files)
            .lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "/v/d/img_000.jpg >> /v/d/IMG_000.JPG (failed: " + std::string(TwinReason) + ")");
    EXPECT_EQ(dir->names(), (std::vector<std::string>{"IMG_000.JPG", "img_000.jpg"}));
}

// The run's memory of a spelling is never taken for the spelling on disk: another program
// respells entries after the run read the directory, and every line still tells the truth.
TEST(CaseMoverStale, SpellingChangedAfterItWasReadIsStillMade)
{
    for (const Behaviour &behaviour : {ExfatFuse, LinuxFat, Ntfs, WineVolume}) {
        for (const bool typedAsWanted : {false, true}) {
            FakeVolume volume;
            std::shared_ptr<FakeDir> dir = volume.make("/v/d/", behaviour);
            std::vector<std::string> list;
            for (int i = 0; i < 20; ++i) {
                const std::string stored = ApplyCase(photo(i), CaseMode::Upper);
                dir->add(stored, stored);
                list.push_back("/v/d/" + (typedAsWanted ? stored : photo(i)));
            }
            int moves = 0;
            dir->onStep = [&](const Step &) -> std::optional<StepOutcome> {
                if (++moves == 3) {
                    for (int i = 10; i < 20; ++i)
                        dir->rename(photo(i), "Img_" + photo(i).substr(4));
                }
                return std::nullopt;
            };
            const std::vector<std::string> lines = runFiles(volume, list, CaseMode::Upper);
            EXPECT_EQ(failedLines(lines), 0u) << behaviour.name << " " << lines.back();
            for (auto &l : lines)
                std::printf("%s\n", l.c_str());
            EXPECT_EQ(dir->names(), photoNames(20, CaseMode::Upper))
                << behaviour.name << (typedAsWanted ? " typed as wanted" : " typed lower");
            EXPECT_EQ(dir->replaced, 0);
        }
    }
}

// A name already spelled as asked, where no probe can be made (a read-only folder): the line
// says so, rather than reading as done on the strength of the run's own memory.
TEST(CaseMoverProbe, NameAlreadyAsAskedIsCheckedOnDisk)
{
    struct Row {
        const Behaviour *behaviour;
        std::optional<std::string> probeFailure;
        const char *line;
    };
    const std::vector<Row> rows{
        {.behaviour = &Ext4,
         .probeFailure = std::nullopt,
         .line = "/v/d/DONE.TXT >> /v/d/DONE.TXT"},
        {.behaviour = &ExfatFuse,
         .probeFailure = std::nullopt,
         .line = "/v/d/DONE.TXT >> /v/d/DONE.TXT"},
        {.behaviour = &Ext4,
         .probeFailure = "Read-only file system",
         .line = "/v/d/DONE.TXT >> /v/d/DONE.TXT (failed: Read-only file system)"}};
    for (const Row &row : rows) {
        FakeVolume volume;
        std::shared_ptr<FakeDir> dir = volume.make("/v/d/", *row.behaviour);
        dir->add("DONE.TXT", "1");
        dir->probeFailure = row.probeFailure;
        EXPECT_EQ(runDirectory(volume, "/v/d", CaseMode::Upper), std::vector<std::string>{row.line})
            << row.behaviour->name;
        EXPECT_EQ(dir->probes, 1);
        EXPECT_EQ(dir->names(), std::vector<std::string>{"DONE.TXT"});
    }
}

// Files in many directories: at most a bounded number are held open at once, and one that is
// reopened is learned afresh.
TEST(CaseMoverListings, FilesInManyDirectoriesHoldFewOpen)
{
    FakeVolume volume;
    std::vector<std::string> list;
    for (int round = 0; round < 2; ++round) {
        for (int d = 0; d < 100; ++d) {
            const std::string prefix = "/v/" + std::to_string(d) + "/";
            if (round == 0)
                photos(volume, d % 2 ? ExfatFuse : Ext4, 2, prefix);
            list.push_back(prefix + photo(round));
        }
    }
    const std::vector<std::string> lines = runFiles(volume, list, CaseMode::Upper);
    EXPECT_EQ(failedLines(lines), 0u);
    EXPECT_LE(volume.mostOpenDirectories, static_cast<int>(CaseMover::MaxOpenDirectories));
    EXPECT_EQ(volume.openDirectories, 0);
    for (const auto &[prefix, dir] : volume.dirs)
        EXPECT_EQ(dir->names(), photoNames(2, CaseMode::Upper)) << prefix;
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

// Wine's no-replace move checks the target and then renames: a file the host made in between is
// replaced and the move still fails. The way back then finds no temporary, and the line does
// not name one.
TEST(CaseMoverIntruder, SecondStepThatMovedTheFileAndFailedNamesNoTemporary)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = photos(volume, WineVolume, 3);
    dir->onStep = [&](const Step &step) -> std::optional<StepOutcome> {
        if (step.to != "IMG_001.JPG" || step.from.find(".vastrel-") == std::string::npos)
            return std::nullopt;
        dir->add("IMG_001.JPG", "host");
        dir->entries.erase(dir->entries.begin() + dir->find("IMG_001.JPG"));
        dir->rename(step.from, step.to);
        return StepOutcome{StepResult::Failed, "Not enough memory"};
    };
    const std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
    const std::string start = "/v/d/img_001.jpg >> /v/d/IMG_001.JPG (failed: Not enough memory; "
                              + std::string(WhereaboutsUnknownReason) + "img_001.jpg.vastrel-77-";
    EXPECT_EQ(lines[1].rfind(start, 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].find("left as"), std::string::npos) << lines[1];
    EXPECT_EQ(dir->contentsOf("IMG_001.JPG"), photo(1));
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
        EXPECT_GE(kept.size(), std::min<std::size_t>(original.size(), 220u)) << left.name;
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
    EXPECT_FALSE(mover.MovePath("/v/d/one", "/v/e/one", PathStyle::Posix).ok());
    const MoveOutcome onto = mover.MovePath("/v/d/one", "/v/d/TWO", PathStyle::Posix);
    EXPECT_FALSE(onto.ok());
    EXPECT_EQ(onto.reason, "File exists");
    const MoveOutcome fresh = mover.MovePath("/v/d/one", "/v/d/three", PathStyle::Posix);
    EXPECT_EQ(fresh.reason, NoSafeRenameReason) << "no no-replace flag and no links here";
    EXPECT_EQ(dir->names(), (std::vector<std::string>{"one", "two"}));
}

// Names of the program's own kind, whichever run made them and in whichever case.
TEST(CaseMoverOwnNames, ProbesAndTemporariesAreRecognisedInAnyCase)
{
    for (const char *own :
         {".vastrel-Probe-77-0123abcd", ".vastrel-probe-1-f", ".VASTREL-PROBE-2-A",
          "report.txt.vastrel-77-0123456789abcdef", "a.vastrel-12-3",
          "REPORT.TXT.VASTREL-77-0123456789ABCDEF", "x.vastrel-99-1.vastrel-98-2"})
        EXPECT_TRUE(isOwnName(own)) << own;
    for (const char *other :
         {"notes.vastrel", ".vastrel-", ".vastrel-probe-", "my.vastrel-file.txt", "a.vastrel-1-",
          "a.vastrel--2", "a.vastrel-1-2.txt", "vastrel-1-2", "report.txt"})
        EXPECT_FALSE(isOwnName(other)) << other;
}

// Another run's probe and temporaries are left alone and get no line, in both modes; so is a
// stray one a killed run left.
TEST(CaseMoverOwnNames, EntriesOfTheProgramsOwnKindAreLeftAlone)
{
    const std::vector<std::string> own{".vastrel-Probe-9-0123abcd", ".VASTREL-PROBE-8-77",
                                       "img_001.jpg.vastrel-9-0123456789abcdef"};
    for (const Behaviour &behaviour : {Ext4, ExfatFuse, LinuxFat, NoFlagRespectsCase}) {
        FakeVolume volume;
        std::shared_ptr<FakeDir> dir = photos(volume, behaviour, 2);
        for (const std::string &name : own)
            dir->add(name, name);
        for (const CaseMode mode : {CaseMode::Upper, CaseMode::Lower}) {
            const std::vector<std::string> lines = runDirectory(volume, "/v/d", mode);
            EXPECT_EQ(lines.size(), 2u) << behaviour.name;
            EXPECT_EQ(failedLines(lines), 0u) << behaviour.name << ": " << lines.front();
        }
        EXPECT_TRUE(
            runFiles(volume, {"/v/d/" + own[0], "/v/d/" + own[2]}, CaseMode::Upper).empty());
        for (const std::string &name : own)
            EXPECT_EQ(dir->contentsOf(name), name) << behaviour.name;
    }
}

// One run paused with its probe made while two others, upper then lower, pass through the
// directory: they leave the probe alone, so it still shows a directory that respects case, and
// nothing is replaced.
TEST(CaseMoverOwnNames, OtherRunsPassingThroughCannotFalsifyAProbe)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = volume.make("/v/d/", Ext4);
    dir->add("photo.jpg", "lower");
    dir->add("PHOTO.JPG", "camera");
    bool passed = false;
    dir->beforeListing = [&] {
        const bool probing = std::any_of(dir->entries.begin(), dir->entries.end(),
                                         [](const Entry &entry) { return isOwnName(entry.name); });
        if (passed || !probing)
            return;
        passed = true;
        runDirectory(volume, "/v/d", CaseMode::Upper);
        runDirectory(volume, "/v/d", CaseMode::Lower);
    };
    const std::vector<std::string> lines = runFiles(volume, {"/v/d/photo.jpg"}, CaseMode::Upper);
    EXPECT_TRUE(passed);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" (failed: "), std::string::npos) << lines[0];
    EXPECT_EQ(dir->replaced, 0);
    EXPECT_EQ(dir->contents(), (std::vector<std::string>{"camera", "lower"}));
}

// A folder moved away and replaced by a new one of the same name in the middle of a run: the
// new folder's files are the ones the lines name, so they are the ones renamed.
TEST(CaseMoverHeldDirectory, AFolderReplacedMidRunIsOpenedAfresh)
{
    for (const Behaviour &behaviour : {Ext4, ExfatFuse, NoFlagRespectsCase}) {
        FakeVolume volume;
        std::shared_ptr<FakeDir> old = volume.make("/v/d/", behaviour);
        old->add("a.txt", "old a");
        old->add("b.txt", "old b");
        std::shared_ptr<FakeDir> fresh;
        old->onStep = [&](const Step &) -> std::optional<StepOutcome> {
            if (!fresh) {
                volume.dirs["/v/moved/"] = old;
                fresh = volume.make("/v/d/", behaviour);
                fresh->add("b.txt", "new b");
            }
            return std::nullopt;
        };
        const std::vector<std::string> lines =
            runFiles(volume, {"/v/d/a.txt", "/v/d/b.txt"}, CaseMode::Upper);
        ASSERT_TRUE(fresh) << behaviour.name;
        EXPECT_EQ(lines.back(), "/v/d/b.txt >> /v/d/B.TXT") << behaviour.name;
        EXPECT_EQ(fresh->contentsOf("B.TXT"), "new b") << behaviour.name;
        EXPECT_EQ(old->contentsOf("b.txt"), "old b") << behaviour.name;
    }
}

// A listing that shows every name in lower case hides the stored spelling: a name with bytes
// beyond ASCII is refused for that, with its stored spelling and content kept; one of ASCII only
// for the lack of a safe step there.
TEST(CaseMoverHiddenSpellings, NonAsciiNamesAreRefusedWhereTheListingHidesSpellings)
{
    FakeVolume volume;
    std::shared_ptr<FakeDir> dir = volume.make("/v/d/", LowNtfsIgnoringCase);
    dir->add("\xC3\x89"
             "COLE.txt",
             "ecole");
    dir->add("Report.TXT", "report");
    const std::vector<std::string> lines = runDirectory(volume, "/v/d", CaseMode::Upper);
    EXPECT_EQ(lines, (std::vector<std::string>{"/v/d/\xC3\xA9"
                                               "cole.txt >> /v/d/\xC3\xA9"
                                               "COLE.TXT (failed: "
                                                   + std::string(HiddenSpellingReason) + ")",
                                               "/v/d/report.txt >> /v/d/REPORT.TXT (failed: "
                                                   + std::string(NoSafeRenameReason) + ")"}));
    EXPECT_EQ(dir->names(), (std::vector<std::string>{"Report.TXT", "\xC3\x89"
                                                                    "COLE.txt"}));
    EXPECT_EQ(dir->contents(), (std::vector<std::string>{"ecole", "report"}));
}

} // namespace
} // namespace vastrel
