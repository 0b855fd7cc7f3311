// SPDX-License-Identifier: MIT
#include "renaming/windows_paths.h"

#include <climits>
#include <utility>
#include <vector>

#include "renaming/windows_api.h"

namespace vastrel::windows {

namespace {

bool isSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The system's full path of the part of a path that names no entry of its own: the current
// directory (""), the current directory of a drive ("C:") or the current drive's root ("\").
bool fullPathOf(const wchar_t *base, std::wstring &full)
{
    const DWORD size = ::GetFullPathNameW(base, 0, nullptr, nullptr);
    if (size == 0)
        return false;
    full.resize(size);
    const DWORD length = ::GetFullPathNameW(base, size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return false;
    full.resize(length);
    return true;
}

// The long form of a path: \\?\ with the full path, "." and ".." resolved here as Win32 would,
// since the system does not parse that form. A directory part gets its closing backslash, to
// which names are joined as they are.
bool longForm(std::wstring path, bool asDirectory, std::wstring &result)
{
    if (path.rfind(L"\\\\?\\", 0) == 0) {
        result = std::move(path);
        if (asDirectory && !isSlash(result.back()))
            result += L'\\';
        return true;
    }
    for (wchar_t &c : path) {
        if (c == L'/')
            c = L'\\';
    }
    std::wstring root;
    std::size_t rest = 0;
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        // \\server\share\... or the device form \\.\...: the server and share are the root.
        if (path.size() >= 4 && path[2] == L'.' && path[3] == L'\\') {
            root = L"\\\\?\\";
            rest = 4;
        } else {
            std::size_t end = path.find(L'\\', 2);
            end = end == std::wstring::npos ? end : path.find(L'\\', end + 1);
            root = L"\\\\?\\UNC\\" + path.substr(2, end == std::wstring::npos ? end : end - 2);
            root += L'\\';
            rest = end == std::wstring::npos ? path.size() : end + 1;
        }
    } else if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\') {
        root = L"\\\\?\\" + path.substr(0, 3);
        rest = 3;
    } else {
        // Relative, drive-relative ("C:name") or rooted ("\name"): the system gives the full
        // path of what stands before the names, the names are joined to it unparsed.
        std::wstring base, full;
        std::size_t names = 0;
        if (path.size() >= 2 && isDriveLetter(path[0]) && path[1] == L':') {
            base = path.substr(0, 2);
            names = 2;
        } else if (!path.empty() && path[0] == L'\\') {
            base = L"\\";
            names = 1;
        } else {
            base = L".";
        }
        if (!fullPathOf(base.c_str(), full))
            return false;
        if (!isSlash(full.back()))
            full += L'\\';
        return longForm(full + path.substr(names), asDirectory, result);
    }
    std::vector<std::wstring> names;
    for (std::size_t at = rest; at <= path.size();) {
        std::size_t end = path.find(L'\\', at);
        if (end == std::wstring::npos)
            end = path.size();
        const std::wstring name = path.substr(at, end - at);
        if (name == L"..") {
            if (!names.empty())
                names.pop_back();
        } else if (!name.empty() && name != L".") {
            names.push_back(name);
        }
        at = end + 1;
    }
    result = std::move(root);
    for (std::size_t i = 0; i < names.size(); ++i) {
        result += names[i];
        if (asDirectory || i + 1 < names.size())
            result += L'\\';
    }
    return true;
}

} // namespace

bool toWide(const std::string &text, std::wstring &wide)
{
    wide.clear();
    if (text.find('\0') != std::string::npos || text.size() > INT_MAX)
        return false;
    if (text.empty())
        return true;
    const int size = static_cast<int>(text.size());
    const int count =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (count <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(count));
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(),
                                 count)
           == count;
}

bool toUtf8(std::wstring_view wide, std::string &text)
{
    text.clear();
    if (wide.size() > INT_MAX)
        return false;
    if (wide.empty())
        return true;
    const int size = static_cast<int>(wide.size());
    const int count = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size,
                                            nullptr, 0, nullptr, nullptr);
    if (count <= 0)
        return false;
    text.resize(static_cast<std::size_t>(count));
    return ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, text.data(),
                                 count, nullptr, nullptr)
           == count;
}

bool toLongForm(const std::string &text, bool asDirectory, std::wstring &result)
{
    std::wstring path;
    return toWide(text, path) && longForm(std::move(path), asDirectory, result);
}

} // namespace vastrel::windows
