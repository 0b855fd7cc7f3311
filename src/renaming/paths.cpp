// SPDX-License-Identifier: MIT
#include "renaming/paths.h"

namespace vastrel {

namespace {

// Splits a path after its last separator and ends a directory text with one, by text alone, so
// joining the two parts gives back the path.
constexpr std::string_view WindowsSeparators = "\\/:";

} // namespace

std::string DirectoryPrefix(std::string_view directoryText, PathStyle style)
{
    std::string prefix(directoryText);
    if (!prefix.empty()) {
        const char last = prefix.back();
        if (last == '/' || (style == PathStyle::Windows && last == '\\'))
            return prefix;
    }
    // Empty text gets a separator too, and so becomes "/" or "\".
    prefix += style == PathStyle::Windows ? '\\' : '/';
    return prefix;
}

SplitPath SplitFilePath(std::string_view path, PathStyle style)
{
    SplitPath parts;
    SplitFilePath(path, style, parts);
    return parts;
}

void SplitFilePath(std::string_view path, PathStyle style, SplitPath &parts)
{
    const std::size_t last =
        style == PathStyle::Posix ? path.rfind('/') : path.find_last_of(WindowsSeparators);
    // With no separator the whole path is the name; "C:a.txt" in Windows style has nameAt 2,
    // giving "C:" and "a.txt".
    const std::size_t nameAt = last == std::string_view::npos ? 0 : last + 1;
    // `path` must not view parts.directory, overwritten here before the name is read.
    parts.directory.assign(path.substr(0, nameAt));
    parts.name.assign(path.substr(nameAt));
}

} // namespace vastrel
