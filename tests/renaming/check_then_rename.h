// SPDX-License-Identifier: MIT
#pragma once
// Known-bad, for the explorers to catch: a file layer whose no-replace rename is a look at the
// target (fstatat) and then the system's plain rename (renameat), as a layer without an atomic
// step might be written. Whatever another program puts under the target between the two calls
// is replaced. Built over any layer, so the pause between its two calls falls where the layer
// below stops: the real system's calls, or the fake volume's.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "forwarding_access.h"
#include "renaming/file_services.h"

namespace vastrel::testing {

class CheckThenRename final : public FileServices {
public:
    explicit CheckThenRename(FileServices &inner) : inner_(inner) {}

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
        return std::make_unique<Checking>(std::move(inner));
    }
    std::optional<EntryType> typeAndNumberOfPath(const std::string &path,
                                                 std::uint64_t &number) override
    {
        return inner_.typeAndNumberOfPath(path, number);
    }
    // Every rename goes through the held directory's check and rename.
    StepOutcome renameNoReplaceByPath(const std::string &, const std::string &) override
    {
        return {StepResult::Unsupported, {}};
    }
    std::string processTag() override { return inner_.processTag(); }
    void pause(int milliseconds) override { inner_.pause(milliseconds); }

private:
    class Checking final : public ForwardingAccess {
    public:
        using ForwardingAccess::ForwardingAccess;
        StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
        {
            if (inner().typeOf(to, Links::NotFollowed) != EntryType::None)
                return {StepResult::Taken, "File exists"};
            return inner().renameInPlace(from, to);
        }
    };
    FileServices &inner_;
};

} // namespace vastrel::testing
