// SPDX-License-Identifier: MIT
#pragma once
// Known-bad, for the explorers to catch: a file layer whose no-replace rename is a look at the
// target (fstatat) and then the system's plain rename (renameat), as a layer without an atomic
// step might be written. Whatever another program puts under the target between the two calls
// is replaced. Built over any layer, so the pause between its two calls falls where the layer
// below stops: the real system's calls, or the fake volume's.

#include <string>

#include "forwarding_access.h"
#include "renaming/file_services.h"

namespace vastrel::testing {

// A directory whose no-replace rename looks, then renames plainly.
class LookingThenRenaming final : public ForwardingAccess {
public:
    using ForwardingAccess::ForwardingAccess;
    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
    {
        if (inner().typeOf(to, Links::NotFollowed) != EntryType::None)
            return {StepResult::Taken, "File exists"};
        return inner().renameInPlace(from, to);
    }
};

using CheckThenRename = WrappingServices<LookingThenRenaming>;

} // namespace vastrel::testing
