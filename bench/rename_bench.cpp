// SPDX-License-Identifier: MIT
// The rename run on volumes that ignore case, against the system's own renames there, side by
// side in one process. On Linux it runs on the exFAT volume named by --exfat and the NTFS volume
// (ntfs-3g, keeping case apart) named by --ntfs (./dev bench mounts both); built for Windows it
// runs under Wine on Wine's own volume, and on the exFAT volume as Wine sees it (--exfat or
// VASTREL_EXFAT_DIR). The last lines of the output are "figure NAME VALUE TARGET" lines, lower is
// better.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

#include "pairs.h"
#include "renaming/file_identity.h"
#include "renaming/rename_run.h"
#include "renaming/undo_run.h"
#include "report.h"

namespace {

namespace fs = std::filesystem;
using bench::check;
using vastrel::CaseMode;

std::string utf8(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A folder of empty files whose names all stand in one case; every pass flips it.
class EntryFolder {
public:
    EntryFolder(const fs::path &base, std::size_t count)
    {
        std::random_device seed;
        path_ = base / ("vastrel-rename-bench-" + std::to_string(seed()));
        check(fs::create_directory(path_), "cannot make " + utf8(path_));
        for (std::size_t i = 0; i < count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "img_%05zu.jpg", i);
            std::ofstream(path_ / name).put('x');
            names_.emplace_back(name);
        }
    }
    ~EntryFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    EntryFolder(const EntryFolder &) = delete;
    EntryFolder &operator=(const EntryFolder &) = delete;

    std::string text() const { return utf8(path_); }
    std::size_t count() const { return names_.size(); }
    std::string prefix() const { return vastrel::DirectoryPrefix(text()); }
    // The case the next pass gives every name.
    CaseMode next() const { return upper_ ? CaseMode::Lower : CaseMode::Upper; }

    // After a pass: the folder lists every name in the case given, and nothing else.
    void passed(CaseMode mode)
    {
        std::vector<std::string> listed;
        for (const auto &entry : fs::directory_iterator(path_))
            listed.push_back(utf8(entry.path().filename()));
        std::sort(listed.begin(), listed.end());
        std::vector<std::string> expected;
        for (const std::string &name : names_)
            expected.push_back(vastrel::ApplyCase(name, mode));
        std::sort(expected.begin(), expected.end());
        check(listed == expected,
              "after a pass " + text() + " does not list every name in the case asked");
        upper_ = mode == CaseMode::Upper;
    }

private:
    fs::path path_;
    std::vector<std::string> names_;
    bool upper_ = false;
};

#ifndef _WIN32
// The directory's names, read once, as every loop here starts.
std::vector<std::string> listedNames(const std::string &prefix)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(prefix.c_str());
    check(dir != nullptr, "cannot list " + prefix);
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}
#endif

// The system's own renames for the same case-only changes: the listing read once, then what a
// case change costs on that volume at the least.
double bareLoop(EntryFolder &folder)
{
    const CaseMode mode = folder.next();
    const std::string prefix = folder.prefix();
    const bench::Clock::time_point start = bench::Clock::now();
    std::size_t failed = 0;
#ifdef _WIN32
    // Wine's volume keeps the old spelling on a one-step case change: two steps, as on FAT.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    const std::wstring wide = fs::path(std::u8string(prefix.begin(), prefix.end())).wstring();
    const HANDLE find = ::FindFirstFileW((wide + L"*").c_str(), &data);
    check(find != INVALID_HANDLE_VALUE, "cannot list " + prefix);
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(data.cFileName);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    for (const std::wstring &name : names) {
        std::wstring target = name;
        for (wchar_t &c : target) {
            if (mode == CaseMode::Upper && c >= L'a' && c <= L'z')
                c = static_cast<wchar_t>(c - 0x20);
            else if (mode == CaseMode::Lower && c >= L'A' && c <= L'Z')
                c = static_cast<wchar_t>(c + 0x20);
        }
        const std::wstring from = wide + name, temporary = from + L".t", to = wide + target;
        failed += !::MoveFileW(from.c_str(), temporary.c_str())
                  || !::MoveFileW(temporary.c_str(), to.c_str());
    }
#else
    // exFAT and NTFS respell in one plain rename.
    for (const std::string &name : listedNames(prefix))
        failed +=
            std::rename((prefix + name).c_str(), (prefix + vastrel::ApplyCase(name, mode)).c_str())
            != 0;
#endif
    const double seconds = bench::secondsSince(start);
    check(failed == 0, "the bare loop failed " + std::to_string(failed) + " renames");
    folder.passed(mode);
    return seconds;
}

#ifndef _WIN32
// The three steps a case change takes where the volume has no no-replace rename (ntfs-3g): the
// entry to a fresh name, a link of that name to the wanted one, the fresh name's unlink.
double linkLoop(EntryFolder &folder)
{
    const CaseMode mode = folder.next();
    const std::string prefix = folder.prefix();
    const bench::Clock::time_point start = bench::Clock::now();
    std::size_t failed = 0;
    for (const std::string &name : listedNames(prefix)) {
        const std::string from = prefix + name, fresh = from + ".t",
                          to = prefix + vastrel::ApplyCase(name, mode);
        failed += std::rename(from.c_str(), fresh.c_str()) != 0
                  || ::link(fresh.c_str(), to.c_str()) != 0 || ::unlink(fresh.c_str()) != 0;
    }
    const double seconds = bench::secondsSince(start);
    check(failed == 0, "the loop of three steps failed " + std::to_string(failed) + " renames");
    folder.passed(mode);
    return seconds;
}

// The bare loop's way back, timed after an untimed pass there, so each call leaves the folder as
// it found it, as the undo's pair does.
double bareLoopBack(EntryFolder &folder)
{
    bareLoop(folder);
    return bareLoop(folder);
}

// The undo of a run made just before it, untimed; the undo alone is timed.
double undoOfRun(EntryFolder &folder)
{
    // Each attempt's line made, as any sink that shows it does, and its failure counted.
    const auto countFailures = [](std::size_t &failed) {
        return [&failed, line = std::string()](const vastrel::Attempt &attempt) mutable {
            vastrel::writeLogLine(line, attempt);
            failed += !attempt.outcome.ok();
        };
    };
    vastrel::RunJournal journal(&vastrel::systemEntryIdentities());
    const CaseMode mode = folder.next();
    std::size_t failed = 0;
    vastrel::RenameRun({vastrel::RenameMode::Directory, mode, folder.text(), {}},
                       vastrel::systemFileServices(), countFailures(failed), &journal);
    check(failed == 0 && journal.size() == folder.count(),
          "the run before the undo kept " + std::to_string(journal.size()) + " renames");
    folder.passed(mode);
    const CaseMode back = folder.next();
    vastrel::RunJournal undone(&vastrel::systemEntryIdentities());
    const bench::Clock::time_point start = bench::Clock::now();
    vastrel::UndoRun(journal, vastrel::systemFileServices(), countFailures(failed), undone);
    const double seconds = bench::secondsSince(start);
    check(failed == 0 && undone.size() == folder.count(),
          "the undo gave back " + std::to_string(undone.size()) + " names");
    folder.passed(back);
    return seconds;
}
#endif

double renameRun(EntryFolder &folder)
{
    const CaseMode mode = folder.next();
    std::size_t failedLines = 0;
    std::string line;
    const bench::Clock::time_point start = bench::Clock::now();
    vastrel::RenameRun({vastrel::RenameMode::Directory, mode, folder.text(), {}},
                       vastrel::systemFileServices(), [&](const vastrel::Attempt &attempt) {
                           // Its line made, as any sink that shows it does.
                           vastrel::writeLogLine(line, attempt);
                           failedLines += !attempt.outcome.ok();
                       });
    const double seconds = bench::secondsSince(start);
    check(failedLines == 0, "the run logged " + std::to_string(failedLines) + " failures");
    folder.passed(mode);
    return seconds;
}

bench::Pairs pairsAt(const fs::path &base, std::size_t entries, int repeat)
{
    std::printf("%zu entries in %s\n", entries, utf8(base).c_str());
    EntryFolder folder(base, entries);
    const bench::Pairs pairs = bench::alternate(
        repeat, [&] { return bareLoop(folder); }, [&] { return renameRun(folder); });
    bench::printPairs("RenameRun", pairs);
    return pairs;
}

double ratioAt(const fs::path &base, std::size_t entries, int repeat)
{
    return pairsAt(base, entries, repeat).ratio.median();
}

#ifndef _WIN32
// ntfs-4k and ntfs-growth: the run against the loop of the same three steps, and, for the
// reader, against the plain rename the volume also has (the price of safety there).
void ntfsFigures(const std::string &volume, bool smoke, int repeat,
                 std::vector<bench::Figure> &figures)
{
    const std::size_t small = smoke ? 20 : 500, large = smoke ? 80 : 4000;
    std::printf("ntfs-4k, ntfs-growth: the run against a loop of rename(2) to a fresh name, "
                "link(2) to the wanted one, unlink(2) of the fresh one; and against rename(2) "
                "alone\n");
    const auto at = [&](std::size_t entries, int pairs) {
        std::printf("%zu entries in %s\n", entries, volume.c_str());
        EntryFolder folder(volume, entries);
        const bench::Rounds rounds = bench::rotate(
            pairs, [&] { return bareLoop(folder); }, [&] { return linkLoop(folder); },
            [&] { return renameRun(folder); });
        std::printf("  %-14s %s\n", "rename(2)", bench::describe(rounds.bare, 1000, " ms").c_str());
        std::printf("  %-14s %s\n", "three steps",
                    bench::describe(rounds.floor, 1000, " ms").c_str());
        std::printf("  %-14s %s\n", "RenameRun",
                    bench::describe(rounds.candidate, 1000, " ms").c_str());
        std::printf("  ratio over rename(2)     %s\n",
                    bench::describeRatio(rounds.overBare).c_str());
        std::printf("  ratio over three steps   %s\n",
                    bench::describeRatio(rounds.overFloor).c_str());
        return rounds;
    };
    // As for exFAT's growth: the small size over three times the pairs.
    const bench::Rounds atSmall = at(small, repeat * 3);
    const bench::Rounds atLarge = at(large, repeat);
    const double floorRatio = atLarge.overFloor.median();
    figures.push_back({"ntfs-4k", floorRatio, 1.10});
    figures.push_back({"ntfs-4k-plain", atLarge.overBare.median(), bench::NoTarget});
    const double smallRatio = atSmall.overFloor.median();
    figures.push_back({"ntfs-growth", smallRatio > 0 ? floorRatio / smallRatio : 0, 1.15});
}

// undo-exfat-8k: the undo of a run against the bare loop giving the names back.
void undoExfatFigure(const std::string &volume, bool smoke, int repeat,
                     std::vector<bench::Figure> &figures)
{
    const std::size_t entries = smoke ? 80 : 8000;
    std::printf("undo-exfat-8k: UndoRun of a run over %zu entries against a plain rename(2) "
                "loop back\n%zu entries in %s\n",
                entries, entries, volume.c_str());
    EntryFolder folder(volume, entries);
    const bench::Pairs pairs = bench::alternate(
        repeat, [&] { return bareLoopBack(folder); }, [&] { return undoOfRun(folder); });
    bench::printPairs("UndoRun", pairs, "loop back");
    figures.push_back({"undo-exfat-8k", pairs.ratio.median(), 1.5});
}
#endif

struct Options {
    bool smoke = false;
    int repeat = 3;
    std::string exfat;
    std::string ntfs;
};

int run(const Options &options)
{
    std::vector<bench::Figure> figures;
    std::string volume = options.exfat;
    if (const char *mounted = std::getenv("VASTREL_EXFAT_DIR"); volume.empty() && mounted)
        volume = mounted;
#ifdef _WIN32
    const std::size_t entries = options.smoke ? 40 : 4000;
    std::printf("wine-4k: the run against two MoveFileW steps per entry\n");
    figures.push_back(
        {"wine-4k", ratioAt(fs::temp_directory_path(), entries, options.repeat), 1.3});
    // Wine finds a name on a volume it cannot ask about case by reading the whole directory,
    // so each rename there costs in proportion to the directory's size: a few thousand entries
    // show it without taking minutes.
    if (volume.empty()) {
        std::printf("wine-exfat: skipped, no exFAT volume (--exfat DIR or VASTREL_EXFAT_DIR)\n");
    } else {
        const std::size_t onExfat = options.smoke ? 20 : 2000;
        std::printf("wine-exfat: the run against two MoveFileW steps per entry on the exFAT "
                    "volume\n");
        const bench::Pairs pairs =
            pairsAt(fs::path(std::u8string(volume.begin(), volume.end())), onExfat, options.repeat);
        const double bareMs = pairs.bare.median() * 1000 / static_cast<double>(onExfat);
        const double runMs = pairs.candidate.median() * 1000 / static_cast<double>(onExfat);
        std::printf("  per entry: the bare loop %.2f ms, RenameRun %.2f ms; %s\n", bareMs, runMs,
                    pairs.ratio.median() <= 1.3
                        ? "the run costs what Wine's own renames cost there: the floor is Wine's"
                        : "the run costs more than Wine's own renames there");
        figures.push_back({"wine-exfat", pairs.ratio.median(), 1.3});
    }
#else
    // A smoke run without the volume still runs every step, on the temporary folder's volume.
    if (volume.empty() && options.smoke)
        volume = utf8(fs::temp_directory_path());
    if (volume.empty()) {
        std::printf("exfat-8k, exfat-growth, undo-exfat-8k: skipped, no exFAT volume (--exfat "
                    "DIR)\n");
    } else {
        const std::size_t small = options.smoke ? 20 : 1000, large = options.smoke ? 80 : 8000;
        std::printf("exfat-8k, exfat-growth: the run against a plain rename(2) loop\n");
        // A pass at the small size costs an eighth of one at the large size: three times the
        // pairs there keep the growth's divisor as steady as its dividend.
        const double atSmall = ratioAt(volume, small, options.repeat * 3);
        const double atLarge = ratioAt(volume, large, options.repeat);
        figures.push_back({"exfat-8k", atLarge, 1.5});
        figures.push_back({"exfat-growth", atSmall > 0 ? atLarge / atSmall : 0, 1.15});
        undoExfatFigure(volume, options.smoke, options.repeat, figures);
    }
    std::string ntfs = options.ntfs;
    if (const char *mounted = std::getenv("VASTREL_NTFS_DIR"); ntfs.empty() && mounted)
        ntfs = mounted;
    if (ntfs.empty() && options.smoke)
        ntfs = utf8(fs::temp_directory_path());
    if (ntfs.empty())
        std::printf("ntfs-4k, ntfs-growth: skipped, no NTFS volume (--ntfs DIR)\n");
    else
        ntfsFigures(ntfs, options.smoke, options.repeat, figures);
#endif
    bench::printFigures(figures);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--smoke")
            options.smoke = true;
        else if (arg == "--repeat" && i + 1 < argc)
            options.repeat = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--exfat" && i + 1 < argc)
            options.exfat = argv[++i];
        else if (arg == "--ntfs" && i + 1 < argc)
            options.ntfs = argv[++i];
        else {
            std::fprintf(stderr, "usage: vastrel_rename_bench [--smoke] [--repeat N] [--exfat DIR] "
                                 "[--ntfs DIR]\n");
            return 2;
        }
    }
    if (options.smoke)
        options.repeat = 1;
    try {
        return run(options);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "vastrel_rename_bench: %s\n", error.what());
        return 1;
    }
}
