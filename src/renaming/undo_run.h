// SPDX-License-Identifier: MIT
#pragma once
// The undo of a run: every entry the run renamed gets back the name it had, newest first, by the
// same moves as any run (CaseMover). An entry another program has changed since is left as it
// is, and its line says why; what the listing or the identities show can only stop a move, never
// make one replace anything.

#include "renaming/file_services.h"
#include "renaming/rename_run.h"
#include "renaming/run_journal.h"

namespace vastrel {

// The reasons an undo gives for an entry it leaves alone.
inline constexpr const char *GoneSinceRunReason =
    "another program has removed or renamed it since the run";
inline constexpr const char *RespelledSinceRunReason =
    "another program has changed its case since the run";
inline constexpr const char *ReplacedSinceRunReason =
    "another program has replaced it since the run";
inline constexpr const char *OldNameTakenReason = "another entry has its old name now";

// Gives each entry of `done`, last first, its old name and hands the record of each attempt to
// onAttempt (from the new name to the old). What it renamed goes into `undone`, so that undoing
// that journal redoes the run. Identities are looked up through done.identities().
void UndoRun(const RunJournal &done, FileServices &files, const AttemptSink &onAttempt,
             RunJournal &undone);

} // namespace vastrel
