// SPDX-License-Identifier: MIT
#pragma once
// Path texts as the user typed them: the separators of each platform, joining a directory and a
// name, splitting a path into the two. Pure, so both styles are tested on every platform.

#include <string>
#include <string_view>

namespace vastrel {

// Windows style joins with "\" and splits at "\", "/" or ":"; POSIX style uses "/" alone.
enum class PathStyle { Windows, Posix };
#ifdef _WIN32
inline constexpr PathStyle NativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle NativePathStyle = PathStyle::Posix;
#endif

// The directory text with a trailing separator ensured; nothing else is normalised.
std::string DirectoryPrefix(std::string_view directoryText, PathStyle style = NativePathStyle);

struct SplitPath {
    std::string directory; // up to and including the last separator; empty when there is none
    std::string name;
};
SplitPath SplitFilePath(std::string_view path, PathStyle style = NativePathStyle);
// The same into `parts`, whose strings keep their memory from one path to the next.
void SplitFilePath(std::string_view path, PathStyle style, SplitPath &parts);

} // namespace vastrel
