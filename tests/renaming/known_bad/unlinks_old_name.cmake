# SPDX-License-Identifier: MIT
# Where the volume has no no-replace rename, the old name linked to the wanted one and then
# unlinked: a save another program makes between the two is removed with it.
known_bad_edit([==[    const std::string fresh = temporaryName(from, files_.processTag());
    StepOutcome step = dir.access->renameInPlace(from, fresh);]==]
[==[    StepOutcome step = dir.access->linkNew(from, wanted);
    if (step.result == StepResult::Done) {
        dir.note(from, wanted);
        dir.access->removeFile(from);
        return {};
    }
    const std::string fresh = temporaryName(from, files_.processTag());
    step = dir.access->renameInPlace(from, fresh);]==])
