# SPDX-License-Identifier: MIT
# After a refused link, the fresh name linked back to the old one and then unlinked, its failure
# ignored: the file stays under a name of the run's own that no line names.
known_bad_edit([==[        const StepOutcome removed = dir.access->removeFile(fresh);
        if (removed.result != StepResult::Done)
            return leftAside(Placement::UnmovedAndAside, reason + "; " + removed.reason, fresh);
        return failed(reason);]==]
[==[        dir.access->removeFile(fresh);
        return failed(reason);]==])
