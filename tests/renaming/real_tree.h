// SPDX-License-Identifier: MIT
#pragma once
// A real directory tree for the interleavings over the system's own file layer: what it holds at
// an instant (each directory by its inode, each file's content), and the ordinary things another
// program does in it, done for real. Every content is unique, so a content no name reaches any
// more is a lost file; what another program destroys on purpose is written off as it does so.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vastrel::testing {

// What a tree held at one instant. Paths are relative to the tree's root ("" is the root, "d",
// "d/e"); names are as stored, byte for byte.
struct TreeState {
    struct Entry {
        std::uint64_t inode = 0;
        bool regular = false;
        bool directory = false;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    std::map<std::uint64_t, std::map<std::string, Entry>> dirs; // by the directory's inode
    std::map<std::string, std::uint64_t> paths;                 // a directory's path: its inode
    std::map<std::uint64_t, std::string> contents;              // a regular file's
    std::map<std::uint64_t, std::uint64_t> linkCounts;
    friend bool operator==(const TreeState &, const TreeState &) = default;

    // The inode `name` reaches in the directory `dir` (an inode), exactly as stored.
    std::optional<std::uint64_t> lookupIn(std::uint64_t dir, const std::string &name) const;
    // The same for a directory's path and a name in it.
    std::optional<std::uint64_t> lookup(const std::string &dir, const std::string &name) const;
};

class RealTree {
public:
    explicit RealTree(const std::string &root);
    ~RealTree();
    RealTree(const RealTree &) = delete;
    RealTree &operator=(const RealTree &) = delete;

    const std::string &root() const { return root_; }
    // The absolute path of a relative one.
    std::string at(const std::string &relative) const;
    TreeState scan() const;

    // Setting up and other programs' acts; each returns whether it was done. A file's content is
    // required to survive unless another program destroys it on purpose.
    bool exists(const std::string &relative) const;
    bool makeDir(const std::string &relative);
    bool create(const std::string &relative, const std::string &content);
    // Renames that never replace: another program's ordinary move, refused where it would.
    bool move(const std::string &from, const std::string &to);
    // An editor's atomic save over `relative`: what it held is written off.
    bool saveOver(const std::string &relative, const std::string &content);
    bool remove(const std::string &relative);
    bool hardLink(const std::string &existing, const std::string &name);
    bool symlink(const std::string &target, const std::string &name);
    bool hold(const std::string &relative);
    // A directory whose entries cannot change (ext4's immutable flag) until it is released.
    bool freeze(const std::string &relative);
    void releaseAll();

    // What must still be somewhere at the end, and files that may have two names.
    const std::set<std::string> &required() const { return required_; }
    const std::set<std::uint64_t> &linkedByOthers() const { return linkedByOthers_; }
    // The contents of the required files no name in the tree reaches now.
    std::vector<std::string> lost() const;

private:
    void writeOff(const std::string &relative);

    std::string root_;
    std::set<std::string> required_;
    std::set<std::uint64_t> linkedByOthers_;
    std::vector<int> held_;
    std::vector<std::string> frozen_;
};

} // namespace vastrel::testing
