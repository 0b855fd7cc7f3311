# SPDX-License-Identifier: MIT
# A link to the wanted name that was refused, as the name is taken, treated as made: the fresh
# name, the entry's only one, is then unlinked.
known_bad_edit([==[    step = dir.access->linkNew(fresh, wanted);
    if (step.result == StepResult::Done) {]==]
[==[    step = dir.access->linkNew(fresh, wanted);
    if (step.result == StepResult::Done || step.result == StepResult::Taken) {]==])
