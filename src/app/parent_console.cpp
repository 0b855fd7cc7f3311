// SPDX-License-Identifier: MIT
#include "app/parent_console.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

namespace vastrel {

#ifdef _WIN32

namespace {

// A handle the starter gave: a file, a pipe or a console of its own.
bool reachesSomewhere(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE
           && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void useParentConsole()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const bool outGiven = reachesSomewhere(STD_OUTPUT_HANDLE);
    const bool errGiven = reachesSomewhere(STD_ERROR_HANDLE);
    if (outGiven && errGiven)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!outGiven)
        std::freopen("CONOUT$", "w", stdout);
    if (!errGiven)
        std::freopen("CONOUT$", "w", stderr);
}

#else

void useParentConsole() {}

#endif

} // namespace vastrel
