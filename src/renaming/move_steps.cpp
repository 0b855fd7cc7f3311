// SPDX-License-Identifier: MIT
// The kinds of step that make a change: a no-replace rename, two of them through a temporary,
// and a rename to a fresh name then a link where the volume has no no-replace rename.
#include <string>

#include "renaming/case_mover.h"
#include "renaming/directory_knowledge.h"

namespace vastrel {

using namespace moving;

namespace {

// Wine over FUSE keeps a name that was just looked up for about a second after its entry moved.
constexpr int StaleNameWaits = 40;
constexpr int StaleNamePauseMs = 50;

} // namespace

// The no-replace rename, or where the volume has none, the same made through a link.
MoveOutcome CaseMover::withoutReplacing(KnownDirectory &dir, const std::string &from,
                                        const std::string &wanted)
{
    if (dir.noReplaceMissing)
        return throughLink(dir, from, wanted);
    const StepOutcome step = dir.access->renameNoReplace(from, wanted);
    if (step.result == StepResult::Unsupported) {
        dir.noReplaceMissing = true;
        return throughLink(dir, from, wanted);
    }
    dir.noReplaceWorked = dir.noReplaceWorked || step.result == StepResult::Done;
    return dir.finished(from, wanted, step);
}

// A case-only change on a volume whose renames cannot make it in one step.
MoveOutcome CaseMover::throughTemporary(KnownDirectory &dir, const std::string &from,
                                        const std::string &wanted)
{
    std::string temporary;
    StepOutcome step;
    for (int tries = 0; tries < 100; ++tries) {
        temporary = temporaryName(from, files_.processTag());
        step = dir.access->renameNoReplace(from, temporary);
        if (step.result != StepResult::Taken)
            break;
    }
    if (step.result == StepResult::Unsupported) {
        // The flag is missing (the kernel refuses a taken name before the volume is asked, so
        // learning on the probe's own spelling could not show it).
        dir.noReplaceMissing = true;
        return throughLink(dir, from, wanted);
    }
    if (step.result != StepResult::Done)
        return failed(step.reason);

    step = dir.access->renameNoReplace(temporary, wanted);
    if (step.result == StepResult::Taken && !dir.waitedForStaleName && dir.nameFree(wanted)) {
        // No listed entry holds the name: the refusal is the system's memory of our own entry.
        dir.waitedForStaleName = true;
        for (int waits = 0; waits < StaleNameWaits && step.result == StepResult::Taken; ++waits) {
            files_.pause(StaleNamePauseMs);
            step = dir.access->renameNoReplace(temporary, wanted);
        }
    }
    if (step.result == StepResult::Done) {
        dir.note(from, wanted);
        return {};
    }
    if (dir.access->renameNoReplace(temporary, from).result == StepResult::Done)
        return failed(step.reason);
    return dir.leftAs(from, temporary, step.reason);
}

// A rename where the volume has no no-replace rename: old name -> fresh name, link fresh ->
// wanted, unlink fresh. Only the fresh name, which no other program can know, is ever removed.
// Never in a directory that folds case: see case_mover.h.
MoveOutcome CaseMover::throughLink(KnownDirectory &dir, const std::string &from,
                                   const std::string &wanted)
{
    probe(dir);
    if (dir.rule != CaseRule::Respects)
        return failed(NoSafeRenameReason);
    const EntryType type = dir.access->typeOf(from, Links::NotFollowed);
    if (type == EntryType::None)
        return failed(GoneReason);
    if (type != EntryType::RegularFile || !linksWork(dir))
        return failed(NoSafeRenameReason);
    const std::string fresh = temporaryName(from, files_.processTag());
    StepOutcome step = dir.access->renameInPlace(from, fresh);
    if (step.result != StepResult::Done)
        return failed(step.result == StepResult::Unsupported ? NoSafeRenameReason : step.reason);

    step = dir.access->linkNew(fresh, wanted);
    if (step.result == StepResult::Done) {
        dir.note(from, wanted);
        const StepOutcome removed = dir.access->removeFile(fresh);
        if (removed.result != StepResult::Done)
            return leftAside(Placement::WantedAndAside, removed.reason, fresh);
        return {};
    }
    const std::string reason =
        step.result == StepResult::Unsupported ? NoSafeRenameReason : step.reason;
    // Back under the old name, unless another program has taken it meanwhile.
    if (dir.access->linkNew(fresh, from).result == StepResult::Done) {
        // The fresh name still reaching the file, where its unlink fails, is said in the line.
        const StepOutcome removed = dir.access->removeFile(fresh);
        if (removed.result != StepResult::Done)
            return leftAside(Placement::UnmovedAndAside, reason + "; " + removed.reason, fresh);
        return failed(reason);
    }
    return dir.leftAs(from, fresh, reason);
}

} // namespace vastrel
