// SPDX-License-Identifier: MIT
#pragma once
// UTF-8 and UTF-16 texts, and paths in the long form every Windows call of the renaming layer
// gets. Windows only.

#include <string>
#include <string_view>

namespace vastrel::windows {

// Strict both ways: a text that does not convert exactly would name another entry.
bool toWide(const std::string &text, std::wstring &wide);
bool toUtf8(std::wstring_view wide, std::string &text);
// The long form of a path (\\?\ and the full path), "." and ".." resolved as Win32 would, since
// the system does not parse that form; a directory part gets its closing backslash, to which
// names are joined as they are.
bool toLongForm(const std::string &text, bool asDirectory, std::wstring &result);

} // namespace vastrel::windows
