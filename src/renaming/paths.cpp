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
    for (std::size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1], style))
            return {std::string(path.substr(0, i)), std::string(path.substr(i))};
    }
    return {std::string(), std::string(path)};
}

} // namespace vastrel
