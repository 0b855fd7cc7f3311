// SPDX-License-Identifier: MIT
#pragma once
// A directory of another layer with some of its steps changed: each case overrides only what it
// changes, and everything else reaches the layer below unchanged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "renaming/file_services.h"

namespace vastrel::testing {

class ForwardingAccess : public DirectoryAccess {
public:
    explicit ForwardingAccess(std::unique_ptr<DirectoryAccess> inner) : inner_(std::move(inner)) {}

    ListingEnd EnumerateEntries(DirectoryListing &entries) override
    {
        return inner_->EnumerateEntries(entries);
    }
    std::optional<std::vector<std::string>> listNames() override { return inner_->listNames(); }
    bool stillNamed() override { return inner_->stillNamed(); }
    EntryType typeOf(const std::string &name, Links links) override
    {
        return inner_->typeOf(name, links);
    }
    EntryType typeAndNumberOf(const std::string &name, std::uint64_t &number) override
    {
        return inner_->typeAndNumberOf(name, number);
    }
    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
    {
        return inner_->renameNoReplace(from, to);
    }
    StepOutcome renameInPlace(const std::string &from, const std::string &to) override
    {
        return inner_->renameInPlace(from, to);
    }
    StepOutcome linkNew(const std::string &existing, const std::string &name) override
    {
        return inner_->linkNew(existing, name);
    }
    StepOutcome createNew(const std::string &name) override { return inner_->createNew(name); }
    StepOutcome removeFile(const std::string &name) override { return inner_->removeFile(name); }
    std::unique_ptr<HeldFile> holdOpen(const std::string &name) override
    {
        return inner_->holdOpen(name);
    }

protected:
    DirectoryAccess &inner() { return *inner_; }

private:
    std::unique_ptr<DirectoryAccess> inner_;
};

// Another layer's file services with each directory it opens wrapped in Access (a
// ForwardingAccess that changes some steps); everything else reaches the layer below. The rename
// by path is refused, as the base class does, so every rename goes through the wrapped directory.
template <class Access> class WrappingServices : public FileServices {
public:
    explicit WrappingServices(FileServices &inner) : inner_(inner) {}

    bool IsExistingDirectory(const std::string &path) override
    {
        return inner_.IsExistingDirectory(path);
    }
    bool IsExistingFile(const std::string &path) override { return inner_.IsExistingFile(path); }
    std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                   std::string &reason) override
    {
        std::unique_ptr<DirectoryAccess> inner = inner_.openDirectory(directory, reason);
        if (!inner)
            return nullptr;
        return std::make_unique<Access>(std::move(inner));
    }
    std::optional<EntryType> typeAndNumberOfPath(const std::string &path,
                                                 std::uint64_t &number) override
    {
        return inner_.typeAndNumberOfPath(path, number);
    }
    std::string processTag() override { return inner_.processTag(); }
    void pause(int milliseconds) override { inner_.pause(milliseconds); }

private:
    FileServices &inner_;
};

// A directory that refuses the kernel's no-replace flag.
class RefusingNoReplace final : public ForwardingAccess {
public:
    using ForwardingAccess::ForwardingAccess;
    StepOutcome renameNoReplace(const std::string &, const std::string &) override
    {
        return {StepResult::Unsupported, {}};
    }
};

// The system's file services on a volume without the kernel's no-replace flag (NFS, sshfs, many
// FUSE volumes), made from any volume's by refusing the flag as they do.
using WithoutNoReplaceFlag = WrappingServices<RefusingNoReplace>;

} // namespace vastrel::testing
