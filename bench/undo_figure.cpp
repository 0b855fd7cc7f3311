// SPDX-License-Identifier: MIT
// undo-100k: the undo of a directory run against the run itself, both as the window runs them
// (the lines made and handed on, the run keeping its journal with each entry's identity). The
// figure is the undo's time over the run's; each undo gives back every name its run changed.

#include <cstdio>
#include <string>
#include <utility>

#include "figures.h"
#include "pairs.h"
#include "renaming/file_identity.h"
#include "renaming/undo_run.h"

namespace bench {

using vastrel::CaseMode;

Figure undoFigure(const Options &options, EntryFolder &photos)
{
    std::printf("undo-100k: UndoRun of a directory run over %zu entries against the run itself, "
                "POSIX file services and identities\n",
                photos.count());
    // Whatever ran last, run or undo, left its journal here: an undo after an undo redoes the
    // run, so the pairs may come in either order. Every pass flips the case of every entry.
    vastrel::RunJournal journal(&vastrel::systemEntryIdentities());
    // Each attempt's line made, as the window makes it, and counted.
    const auto countLines = [](std::size_t &lines) {
        return [&lines, line = std::string()](const vastrel::Attempt &attempt) mutable {
            vastrel::writeLogLine(line, attempt);
            ++lines;
        };
    };
    auto run = [&] {
        const CaseMode mode = photos.nextMode();
        journal = vastrel::RunJournal(&vastrel::systemEntryIdentities());
        std::size_t lines = 0;
        const Clock::time_point start = Clock::now();
        vastrel::RenameRun({vastrel::RenameMode::Directory, mode, photos.path(), {}},
                           vastrel::systemFileServices(), countLines(lines), &journal);
        const double seconds = secondsSince(start);
        check(journal.size() == photos.count(),
              "the run kept " + std::to_string(journal.size()) + " renames");
        photos.passed(mode, "RenameRun");
        return seconds;
    };
    auto undo = [&] {
        const CaseMode restored = photos.nextMode();
        vastrel::RunJournal undone(&vastrel::systemEntryIdentities());
        std::size_t lines = 0;
        const Clock::time_point start = Clock::now();
        vastrel::UndoRun(journal, vastrel::systemFileServices(), countLines(lines), undone);
        const double seconds = secondsSince(start);
        check(undone.size() == photos.count(),
              "the undo gave back " + std::to_string(undone.size()) + " names");
        photos.passed(restored, "UndoRun");
        journal = std::move(undone);
        return seconds;
    };
    const Pairs pairs = alternate(options.repeat, run, undo);
    printPairs("UndoRun", pairs, "RenameRun");
    return {"undo-100k", pairs.ratio.median(), 1.25};
}

} // namespace bench
