// SPDX-License-Identifier: MIT
#pragma once
// The benchmark's entries on disk, and the bare loops over them that are the rename figures'
// limit.

#include <cstddef>
#include <string>
#include <vector>

#include "renaming/rename_run.h"

namespace bench {

// A folder of its own under the given one, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::string &base);
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

// A folder of empty files whose names all stand in one case; each rename pass flips it.
class EntryFolder {
public:
    EntryFolder(std::string path, std::size_t count, const char *format);

    const std::string &path() const { return path_; }
    std::string prefix() const { return path_ + "/"; }
    std::size_t count() const { return names_.size(); }
    vastrel::CaseMode nextMode() const
    {
        return upper_ ? vastrel::CaseMode::Lower : vastrel::CaseMode::Upper;
    }
    std::string currentName(std::size_t i) const;
    std::vector<std::string> currentPaths() const;

    // After a pass: every entry must now be spelled in that pass's case, or the pass did not
    // do the work it was timed for.
    void passed(vastrel::CaseMode mode, const char *what);

private:
    std::string path_;
    std::vector<std::string> names_; // lower case
    bool upper_ = false;
};

// The limits: the listing read once (or the listed files taken), then one no-replace rename per
// entry; each returns its time in seconds.
double bareDirectoryLoop(const std::string &prefix, vastrel::CaseMode mode);
double bareFilesLoop(const std::vector<std::string> &paths, vastrel::CaseMode mode);
// What files mode must do at the least: a listed path that names a directory or nothing gets no
// rename, so each takes the type test (lstat) before the no-replace rename by path.
double floorFilesLoop(const std::vector<std::string> &paths, vastrel::CaseMode mode);

// One pass of the directory limit over the folder, checked as every pass is.
double bareDirectoryPass(EntryFolder &folder);

} // namespace bench
