// SPDX-License-Identifier: MIT
#include "renaming/paths.h"

namespace vastrel {

namespace {

bool isSeparator(char c, PathStyle style)
{
    if (style == PathStyle::Posix)
        return c == '/';
    return c == '\\' || c == '/' || c == ':';
}

} // namespace

std::string DirectoryPrefix(std::string_view directoryText, PathStyle style)
{
    std::string prefix(directoryText);
    if (!prefix.empty()) {
        const char last = prefix.back();
        if (last == '/' || (style == PathStyle::Windows && last == '\\'))
            return prefix;
    }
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
    std::size_t nameAt = path.size();
    while (nameAt > 0 && !isSeparator(path[nameAt - 1], style))
        --nameAt;
    parts.directory.assign(path.substr(0, nameAt));
    parts.name.assign(path.substr(nameAt));
}

} // namespace vastrel
