// SPDX-License-Identifier: MIT
#pragma once
// A fresh directory for one test, addressed by UTF-8 texts as the rename run addresses it, and
// the run itself with the system's own file services.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "renaming/case_mover.h"
#include "renaming/rename_run.h"
#include "run_checks.h"

namespace vastrel::testing {

namespace fs = std::filesystem;

// On Windows a path's narrow string is in the ANSI code page, so UTF-8 goes through u8string.
inline std::string pathText(const fs::path &path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.native();
#endif
}

inline fs::path pathFrom(const std::string &text)
{
#ifdef _WIN32
    return fs::path(std::u8string(text.begin(), text.end()));
#else
    return fs::path(text);
#endif
}

inline constexpr char NativeSeparator = NativePathStyle == PathStyle::Windows ? '\\' : '/';

class TempDir {
public:
    explicit TempDir(const fs::path &base = fs::temp_directory_path(), std::string tag = "run")
    {
        std::random_device seed;
        for (int tries = 0; tries < 100; ++tries) {
            const fs::path candidate =
                base / ("vastrel-" + tag + "-" + std::to_string(seed()) + std::to_string(tries));
            if (fs::create_directory(candidate)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no fresh directory under " + pathText(base));
    }
    ~TempDir()
    {
        std::error_code ignored;
        // Give write permission back first, so read-only test folders can be removed.
        for (auto it = fs::recursive_directory_iterator(path_, ignored);
             !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const fs::path &path() const { return path_; }
    // The directory as the user would type it: no trailing separator.
    std::string text() const { return pathText(path_); }
    std::string prefix() const { return text() + NativeSeparator; }
    fs::path at(const std::string &name) const { return path_ / pathFrom(name); }

    void write(const std::string &name, const std::string &contents) const
    {
        std::ofstream out(at(name), std::ios::binary);
        out << contents;
        if (!out)
            throw std::runtime_error("cannot write " + name);
    }
    std::string read(const std::string &name) const
    {
        std::ifstream in(at(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void makeDir(const std::string &name) const { fs::create_directory(at(name)); }

    // The names the directory actually lists, sorted: the proof that a spelling changed.
    std::vector<std::string> names(const std::string &sub = {}) const
    {
        std::vector<std::string> result;
        for (const auto &entry : fs::directory_iterator(sub.empty() ? path_ : at(sub)))
            result.push_back(pathText(entry.path().filename()));
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    fs::path path_;
};

// Relative and drive-relative names resolve against the process's current directory: this
// makes one the current directory and puts the previous one back afterwards.
class InDirectory {
public:
    explicit InDirectory(const fs::path &dir) : previous_(fs::current_path())
    {
        fs::current_path(dir);
    }
    ~InDirectory()
    {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    InDirectory(const InDirectory &) = delete;
    InDirectory &operator=(const InDirectory &) = delete;

private:
    fs::path previous_;
};

// A directory named with a leading dot is renamed only where it is marked hidden: on Windows (Wine
// marks a leading dot so); on Linux it is a program's own, skipped like every plain directory.
#ifdef _WIN32
inline constexpr bool DotDirectoryIsRenamed = true;
#else
inline constexpr bool DotDirectoryIsRenamed = false;
#endif

inline std::vector<std::string> sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

// One move with the system's file services, learning what the directory does as a run would.
inline MoveOutcome movePath(const std::string &from, const std::string &to)
{
    CaseMover mover(systemFileServices());
    return mover.MovePath(from, to);
}

inline RunLog runDirectory(const std::string &text, CaseMode mode)
{
    return runLogged({RenameMode::Directory, mode, text, {}}, systemFileServices());
}

inline RunLog runFiles(const std::vector<std::string> &list, CaseMode mode)
{
    return runLogged({RenameMode::IndividualFiles, mode, "", list}, systemFileServices());
}

} // namespace vastrel::testing
