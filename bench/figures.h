// SPDX-License-Identifier: MIT
#pragma once
// The window benchmark's figures, one group to a file. Each prints how it went and returns its
// figure.

#include <string>
#include <vector>

#include "folders.h"
#include "options.h"
#include "renaming/rename_run.h"
#include "report.h"
#include "window_driver.h"

class QFont;

namespace bench {

// The rename run alone, as the window runs it.
Figure runFigure(const Options &options, EntryFolder &photos, const QFont &font);

// The undo of a run against the run.
Figure undoFigure(const Options &options, EntryFolder &photos);

// The main window's Go button, in either mode; the files mode against two limits, so two figures.
Figure goFigure(const Options &options, Window &window, EntryFolder &photos);
std::vector<Figure> filesFigures(const Options &options, Window &window, EntryFolder &docs);

// The log of one run, for the scroll figure alone, and the scroll over it.
void fillLog(Window &window, EntryFolder &photos);
Figure scrollFigure(const Options &options, Window &window);

// Figures taken in child processes, and the children's own bodies.
Figure rssFigure(const Options &options, EntryFolder &photos);
Figure startupFigure(const Options &options);
Figure startupInstructionsFigure(const Options &options);
int childStartup(int argc, char **argv);
int childRss(int argc, char **argv, const std::string &directory, vastrel::CaseMode mode);

// The real program's run without a window; its output goes to a file in `scratch`.
Figure cliFigure(const Options &options, EntryFolder &photos, const std::string &scratch);

} // namespace bench
