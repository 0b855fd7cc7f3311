// SPDX-License-Identifier: MIT
#pragma once
// The POSIX layer's no-replace rename for volumes without the kernel's flag, on its own so that
// a volume that has the flag can show it too.

#include <string>

#include "renaming/file_services.h"

namespace vastrel {

// Renames `from` to `to` in the directory held by directoryFd by linking the new name, then
// removing the old one: never replaces another entry. Unsupported for anything but a regular
// file, and where the volume has no links.
StepOutcome renameByLinking(int directoryFd, const std::string &from, const std::string &to);

} // namespace vastrel
