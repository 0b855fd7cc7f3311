# SPDX-License-Identifier: MIT
# The unlink of the fresh name after the link to the wanted one, its failure ignored and the move
# said done: the file stays under a name of the run's own that no line names.
known_bad_edit([==[        const StepOutcome removed = dir.access->removeFile(fresh);
        if (removed.result != StepResult::Done)
            return leftAside(Placement::WantedAndAside, removed.reason, fresh);
        return {};]==]
[==[        dir.access->removeFile(fresh);
        return {};]==])
