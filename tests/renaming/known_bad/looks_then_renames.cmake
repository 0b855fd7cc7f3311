# SPDX-License-Identifier: MIT
# A look at the wanted name, then a plain rename where it reached nothing: a file another
# program makes between the two is replaced.
known_bad_edit([==[    const StepOutcome step = dir.access->renameNoReplace(from, wanted);
    if (step.result == StepResult::Unsupported) {]==]
[==[    if (dir.access->typeOf(wanted, Links::NotFollowed) == EntryType::None)
        return dir.finished(from, wanted, dir.access->renameInPlace(from, wanted));
    const StepOutcome step = dir.access->renameNoReplace(from, wanted);
    if (step.result == StepResult::Unsupported) {]==])
