// SPDX-License-Identifier: MIT
#pragma once
// An editor saving files atomically (write a temporary, rename it over the old name) while a
// run renames them, and what must hold afterwards: every save exists under some name (no save
// is replaced by another here, each file is saved once) and every line that reads as done names
// the file it moved. Only the rename run's entry point is used, on any file services.

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/ascii_text.h"
#include "renaming/rename_run.h"

namespace vastrel::testing {

struct SaveRaceCount {
    int runs = 0;
    int saves = 0;     // saves the editor made
    int lost = 0;      // saves no name holds afterwards
    int falseDone = 0; // lines that read as done whose new name does not hold the file
    int leftOver = 0;  // entries of the program's own not named in any line
    std::vector<std::string> details; // what each fault above was
};

inline std::string readWhole(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeWhole(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The kernel's name cache keeps each spelling a program used. On a FUSE volume that folds case
// behind it (lowntfs-3g -o ignore_case) a spelling whose entry went away by another spelling
// still reaches the gone file: a file made anew under it fails, and a read through it finds
// nothing. There the fixture makes and reads its own files only after that cache is dropped
// (which takes root; the write is refused harmlessly otherwise).
enum class NameCache { Coherent, FoldsBehindIt };

inline void forgetNames(NameCache cache)
{
    if (cache == NameCache::FoldsBehindIt)
        std::ofstream("/proc/sys/vm/drop_caches") << "2";
}

// `runs` runs over `files` files in `dir` (a directory of its own, emptied between runs),
// upper and lower in turn, each file saved once by the editor during the run.
inline SaveRaceCount raceAtomicSaves(const std::filesystem::path &dir, FileServices &services,
                                     int runs, int files, NameCache cache = NameCache::Coherent)
{
    namespace fs = std::filesystem;
    SaveRaceCount count;
    const std::string prefix = dir.string() + "/";
    for (int run = 0; run < runs; ++run) {
        for (const auto &entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
        forgetNames(cache);
        std::vector<std::string> names;
        for (int i = 0; i < files; ++i) {
            names.push_back("Report" + std::to_string(i) + ".Txt");
            writeWhole(dir / names.back(),
                       "first-" + std::to_string(run) + "-" + std::to_string(i));
        }
        std::atomic<bool> started{false};
        std::vector<std::string> saves;
        std::thread editor([&] {
            while (!started)
                std::this_thread::yield();
            // No letter in the temporary's name: no run changes it.
            const fs::path temp = dir / "#0001";
            for (int i = 0; i < files; ++i) {
                const std::string text = "save-" + std::to_string(run) + "-" + std::to_string(i);
                writeWhole(temp, text);
                if (std::rename(temp.c_str(), (dir / names[i]).c_str()) == 0)
                    saves.push_back(text);
            }
            std::error_code ignored;
            fs::remove(temp, ignored);
        });
        std::vector<std::string> lines;
        const CaseMode mode = run % 2 ? CaseMode::Lower : CaseMode::Upper;
        started = true;
        RenameRun({RenameMode::Directory, mode, dir.string(), {}}, services,
                  [&](const Attempt &attempt) { lines.push_back(logLine(attempt)); });
        editor.join();

        forgetNames(cache);
        std::map<std::string, std::string> contents;
        for (const auto &entry : fs::directory_iterator(dir))
            contents[entry.path().filename().string()] = readWhole(entry.path());
        std::multiset<std::string> held;
        for (const auto &[name, text] : contents)
            held.insert(text);
        ++count.runs;
        count.saves += static_cast<int>(saves.size());
        for (const std::string &save : saves) {
            if (held.count(save) == 0) {
                ++count.lost;
                count.details.push_back("lost " + save);
            }
        }
        for (const std::string &line : lines) {
            const std::size_t arrow = line.find(" >> ");
            if (line.find(" (failed: ") != std::string::npos || arrow == std::string::npos)
                continue;
            const std::string oldName = line.substr(prefix.size(), arrow - prefix.size());
            const std::string newName = line.substr(arrow + 4 + prefix.size());
            if (oldName.size() < 7 || !equalsIgnoringAsciiCase(oldName.substr(0, 6), "report"))
                continue; // the editor's temporary
            const std::string index = oldName.substr(6, oldName.find('.') - 6);
            const std::string text = readWhole(dir / newName);
            const std::string suffix = "-" + std::to_string(run) + "-" + index;
            if (text != "first" + suffix && text != "save" + suffix) {
                ++count.falseDone;
                count.details.push_back("false: " + line);
            }
        }
        for (const auto &[name, text] : contents) {
            if (name.find(".vastrel-") == std::string::npos
                && name.find(".VASTREL-") == std::string::npos)
                continue;
            // Compared ignoring case: a listing may not show the spelling the line names.
            bool named = false;
            for (const std::string &line : lines)
                named = named
                        || toLowerAscii(line).find("left as " + toLowerAscii(name))
                               != std::string::npos;
            if (!named) {
                ++count.leftOver;
                count.details.push_back("left over: " + name);
            }
        }
    }
    return count;
}

// Every save exists afterwards, no line that reads as done lies, and nothing of the program's
// own is left unnamed; the message lists each fault.
inline ::testing::AssertionResult lostNothing(const SaveRaceCount &count)
{
    if (count.saves > 0 && count.lost == 0 && count.falseDone == 0 && count.leftOver == 0)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << count.saves << " saves, " << count.lost << " lost, " << count.falseDone
           << " false lines, " << count.leftOver << " left over";
    for (const std::string &detail : count.details)
        result << "\n  " << detail;
    return result;
}

} // namespace vastrel::testing
