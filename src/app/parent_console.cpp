// SPDX-License-Identifier: MIT
#include "app/parent_console.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <string>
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

// The console behind the stream, or null when it reaches a file, a pipe or nothing.
HANDLE consoleOf(std::FILE *stream)
{
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    DWORD mode = 0;
    if (handle == -1 || handle == -2 || !GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode))
        return nullptr;
    return reinterpret_cast<HANDLE>(handle);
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

bool writeText(std::FILE *stream, std::string_view text)
{
    const HANDLE console = consoleOf(stream);
    if (!console)
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    if (text.empty())
        return true;
    // What the stream holds goes first, so the order stays as written.
    std::fflush(stream);
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    DWORD written = 0;
    return WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr)
           && written == wide.size();
}

#else

void useParentConsole() {}

bool writeText(std::FILE *stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

#endif

} // namespace vastrel
