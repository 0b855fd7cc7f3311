// SPDX-License-Identifier: MIT
// The probe: what a directory is, learned on files of the run's own that no other program knows.
#include <string>

#include "common/ascii_text.h"
#include "renaming/case_mover.h"
#include "renaming/directory_knowledge.h"

namespace vastrel {

using namespace moving;

// Once per directory, before its first case-only change: a fresh file no other program can know
// of, then its other-case spelling. Only a directory that folds case refuses the second, and
// then the file shows, unwatched by anyone, what each kind of rename does with a change of case.
void CaseMover::probe(KnownDirectory &dir, const Listing &whileMade)
{
    if (dir.probed)
        return;
    dir.probed = true;
    const std::string name = probeName(files_.processTag());
    const std::string other = flippedCase(name);
    const StepOutcome made = dir.access->createNew(name);
    if (made.result != StepResult::Done) {
        dir.probeFailure = made.reason;
        return;
    }
    // A listing that cannot be read cannot show stored spellings either.
    std::optional<bool> shown;
    if (whileMade) {
        shown = whileMade(name);
    } else if (const std::optional<std::vector<std::string>> listed = dir.readBack()) {
        shown = holds(*listed, name);
    }
    dir.hidesSpellings = !shown || !*shown;
    const StepOutcome second = dir.access->createNew(other);
    if (second.result == StepResult::Done) {
        dir.rule = CaseRule::Respects;
        dir.access->removeFile(other);
    } else if (second.result == StepResult::Taken) {
        dir.rule = CaseRule::Folds;
        dir.caseStep = dir.learnCaseStep(name, other);
        // Only the plain rename onto another spelling meets what another program holds open.
        if (dir.caseStep == CaseStep::InPlace)
            dir.hidesOpenTargets = dir.learnHiding(other, name);
    } else {
        dir.probeFailure = second.reason;
    }
    // Either spelling reaches the file where the directory folds case.
    dir.access->removeFile(name);
}

// Whether the directory's volume has links, tried once on a file of the run's own.
bool CaseMover::linksWork(KnownDirectory &dir)
{
    if (dir.links != LinkRule::Untried)
        return dir.links == LinkRule::Work;
    dir.links = LinkRule::Missing;
    const std::string name = probeName(files_.processTag());
    const std::string second = name + "-link";
    if (dir.access->createNew(name).result != StepResult::Done)
        return false;
    if (dir.access->linkNew(name, second).result == StepResult::Done) {
        dir.links = LinkRule::Work;
        dir.access->removeFile(second);
    }
    dir.access->removeFile(name);
    return dir.links == LinkRule::Work;
}

} // namespace vastrel
