// SPDX-License-Identifier: MIT
#pragma once
// The file list after a run or an undo: every listed path whose entry the run renamed is shown
// with its new name, so that the next run finds it. The list keeps every item, in its order,
// with its selection; a path the run did not rename stays as it was typed.

#include "renaming/paths.h"

namespace vastrel {

class RunJournal;
class TListBox;

void followRenames(TListBox &list, const RunJournal &journal, PathStyle style = NativePathStyle);

} // namespace vastrel
