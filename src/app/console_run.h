// SPDX-License-Identifier: MIT
#pragma once
// The rename run without a window (--lower, --upper): the same run as the window's Go, its log
// lines on standard output as they are made, what the lines cannot say on standard error, the
// outcome in the exit status. Nothing of the toolkit's GUI is made: it runs without a display.

#include <QString>

#include "renaming/rename_run.h"

namespace vastrel {

// 0 when every attempt succeeded, 1 when any failed, a named file was not one, the directory
// could not be read whole, standard output could not be written, or a signal (Ctrl+C) stopped
// the run after the attempt under way. Needs an application object for the translated texts.
int runWithoutWindow(const RenameRequest &request, FileServices &files, const QString &program);

} // namespace vastrel
