// SPDX-License-Identifier: MIT
#pragma once
// Another layer's file services, stopped before every call into them: the hook is told what the
// call is about to do, so another program can act at that very point on the real directories
// below. Everything else reaches the layer below unchanged.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "renaming/file_identity.h"
#include "renaming/file_services.h"

namespace vastrel::testing {

using BeforeCall = std::function<void(const std::string &call)>;

// Wrappers that hand a hook a short text about a call, then pass the same arguments to the object
// they wrap and return its result. PausingServices is the way in: a directory it opens comes back
// as a PausingAccess that reports to the same hook, while PausingIdentities wraps identity
// look-ups with a hook of its own. The hook runs to its end before the wrapped call starts, so
// whatever it changes on disk is already there for that call. Directories refer to the hook inside
// their PausingServices, which must therefore outlive them.
class PausingAccess final : public DirectoryAccess {
public:
    // Takes over `inner` but only refers to `before`: a lambda passed straight in would become a
    // temporary std::function and leave the reference dangling.
    PausingAccess(std::unique_ptr<DirectoryAccess> inner, const BeforeCall &before)
        : inner_(std::move(inner)), before_(before)
    {
    }

    ListingEnd EnumerateEntries(DirectoryListing &entries) override
    {
        // The hook runs once for the whole listing, not once per entry.
        before_("EnumerateEntries");
        return inner_->EnumerateEntries(entries);
    }
    std::optional<std::vector<std::string>> listNames() override
    {
        before_("listNames");
        return inner_->listNames();
    }
    bool stillNamed() override
    {
        before_("stillNamed");
        return inner_->stillNamed();
    }
    EntryType typeOf(const std::string &name, Links links) override
    {
        // The prefix tells the hook whether a link is followed: "stat a.txt" for Links::Followed,
        // "lstat a.txt" otherwise.
        before_((links == Links::Followed ? "stat " : "lstat ") + name);
        return inner_->typeOf(name, links);
    }
    EntryType typeAndNumberOf(const std::string &name, std::uint64_t &number) override
    {
        // A hook that looks for the prefix "lstat " does not match this text, so the two look-ups
        // can be told apart.
        before_("lstat+number " + name);
        return inner_->typeAndNumberOf(name, number);
    }
    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
    {
        before_("renameNoReplace " + from + " -> " + to);
        return inner_->renameNoReplace(from, to);
    }
    StepOutcome renameInPlace(const std::string &from, const std::string &to) override
    {
        before_("renameInPlace " + from + " -> " + to);
        return inner_->renameInPlace(from, to);
    }
    StepOutcome linkNew(const std::string &existing, const std::string &name) override
    {
        // The existing name comes first and the new one second, the same order as from and to in
        // the renames.
        before_("link " + existing + " -> " + name);
        return inner_->linkNew(existing, name);
    }
    StepOutcome createNew(const std::string &name) override
    {
        before_("create " + name);
        return inner_->createNew(name);
    }
    StepOutcome removeFile(const std::string &name) override
    {
        before_("unlink " + name);
        return inner_->removeFile(name);
    }
    std::unique_ptr<HeldFile> holdOpen(const std::string &name) override
    {
        // The held file comes back unwrapped, so the hook hears of the opening but of nothing done
        // through the file later.
        before_("open " + name);
        return inner_->holdOpen(name);
    }

private:
    std::unique_ptr<DirectoryAccess> inner_;
    // A reference rather than a copy, so a hook that counts calls keeps one count across the
    // services and all their directories.
    const BeforeCall &before_;
};

// `tag`, where given, stands for another process's id: a second run of the tool in this process
// makes names of its own as another process would.
class PausingServices final : public FileServices {
public:
    PausingServices(FileServices &inner, BeforeCall before, std::string tag = {})
        : inner_(inner), before_(std::move(before)), tag_(std::move(tag))
    {
    }

    bool IsExistingDirectory(const std::string &path) override
    {
        before_("stat directory " + path);
        return inner_.IsExistingDirectory(path);
    }
    bool IsExistingFile(const std::string &path) override
    {
        before_("stat file " + path);
        return inner_.IsExistingFile(path);
    }
    std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                   std::string &reason) override
    {
        before_("open directory " + directory);
        std::unique_ptr<DirectoryAccess> inner = inner_.openDirectory(directory, reason);
        // A failed opening stays null for the caller, with the reason as the layer below left it;
        // wrapping it would give a non-null object with nothing behind it.
        if (!inner)
            return nullptr;
        return std::make_unique<PausingAccess>(std::move(inner), before_);
    }
    std::optional<EntryType> typeAndNumberOfPath(const std::string &path,
                                                 std::uint64_t &number) override
    {
        before_("lstat by path " + path);
        return inner_.typeAndNumberOfPath(path, number);
    }
    StepOutcome renameNoReplaceByPath(const std::string &from, const std::string &to) override
    {
        // The words "by path" keep this apart from the rename made through an open directory.
        before_("renameNoReplace by path " + from + " -> " + to);
        return inner_.renameNoReplaceByPath(from, to);
    }
    // Not announced to the hook. An empty tag means the layer below supplies its own.
    std::string processTag() override { return tag_.empty() ? inner_.processTag() : tag_; }
    void pause(int milliseconds) override { inner_.pause(milliseconds); }

private:
    FileServices &inner_;
    BeforeCall before_;
    std::string tag_;
};

// The same for the look-ups an undo makes of what a name reaches.
class PausingIdentities final : public EntryIdentities {
public:
    PausingIdentities(EntryIdentities &inner, BeforeCall before)
        : inner_(inner), before_(std::move(before))
    {
    }
    std::optional<FileIdentity> identify(const std::string &path) override
    {
        before_("identify " + path);
        return inner_.identify(path);
    }

private:
    EntryIdentities &inner_;
    // A copy of its own: state the hook captured by value is not shared with a PausingServices
    // given the same hook, state captured by reference is.
    BeforeCall before_;
};

} // namespace vastrel::testing
