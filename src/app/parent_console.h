// SPDX-License-Identifier: MIT
#pragma once
// Windows starts a program built for the window subsystem without a console: started from
// cmd.exe or PowerShell its standard output and error reach nowhere, unless the starter
// redirected them. What the command line prints (the help, a wrong argument, a run without a
// window) goes to the starter's console instead.

#include <cstdio>
#include <string_view>

namespace vastrel {

// Once, before the first text for stdout or stderr. Where stdout or stderr already reaches a
// file or a pipe it is left as it is; otherwise, where the parent has a console, the stream
// is reopened on that console. A start without one (from Explorer) stays without. Nothing on
// other systems.
void useParentConsole();

// Writes UTF-8 text to stdout or stderr; false when it could not be written. A Windows console
// gets it as UTF-16, so that every name shows as it is whatever the console's code page; a file
// or a pipe gets the bytes.
bool writeText(std::FILE *stream, std::string_view text);

} // namespace vastrel
