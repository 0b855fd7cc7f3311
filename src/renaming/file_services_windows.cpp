// File services on Windows: the wide-character calls, with every path converted from UTF-8 and
// every reported name back to it.

#include "renaming/file_services.h"

#include <atomic>
#include <climits>
#include <string_view>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace vastrel {

namespace {

// Strict both ways: a text that does not convert exactly would name another entry.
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

std::string reasonText(DWORD error)
{
    wchar_t *buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer)
        toUtf8(std::wstring_view(buffer, length), text);
    if (buffer)
        ::LocalFree(buffer);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n'
                             || text.back() == '\r'))
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    if (text.empty())
        text = "error " + std::to_string(error);
    return text;
}

MoveOutcome failure(DWORD error) { return {false, reasonText(error)}; }

std::size_t nameStart(std::wstring_view path)
{
    const auto separator = path.find_last_of(L"\\/:");
    return separator == std::wstring_view::npos ? 0 : separator + 1;
}

std::wstring_view nameOf(const std::wstring &path)
{
    return std::wstring_view(path).substr(nameStart(path));
}

bool equalIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() <= INT_MAX && b.size() <= INT_MAX
           && ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                     static_cast<int>(b.size()), TRUE)
                  == CSTR_EQUAL;
}

// The names the directory lists that match the path's name when case is ignored. Taken from
// the listing: for a plain path, Wine reports the spelling that was asked for.
std::vector<std::wstring> listedSpellings(const std::wstring &path)
{
    const std::wstring_view name = nameOf(path);
    std::vector<std::wstring> spellings;
    if (name.empty() || name.find_first_of(L"*?") != std::wstring_view::npos)
        return spellings;
    const std::wstring pattern = path.substr(0, nameStart(path)) + L"*";
    WIN32_FIND_DATAW data{};
    const HANDLE find = ::FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return spellings;
    do {
        if (equalIgnoringCase(data.cFileName, name))
            spellings.emplace_back(data.cFileName);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return spellings;
}

// Some volumes (and Wine) accept a case-only MoveFileW and keep the old spelling.
bool spellingStored(const std::wstring &path)
{
    const std::vector<std::wstring> spellings = listedSpellings(path);
    return spellings.size() != 1 || spellings.front() == nameOf(path); // else cannot tell
}

bool differOnlyInCase(const std::wstring &a, const std::wstring &b)
{
    return a != b && equalIgnoringCase(a, b);
}

bool isNameTaken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

MoveOutcome renameThroughTemporary(const std::wstring &oldPath, const std::wstring &newPath)
{
    static std::atomic<unsigned> counter{0};
    const std::wstring directory = oldPath.substr(0, nameStart(oldPath));
    std::wstring temporary;
    DWORD error = ERROR_ALREADY_EXISTS;
    for (int tries = 0; tries < 100 && isNameTaken(error); ++tries) {
        temporary = directory + L".vastrel-" + std::to_wstring(::GetCurrentProcessId()) + L"-"
                    + std::to_wstring(++counter);
        error = ::MoveFileW(oldPath.c_str(), temporary.c_str()) ? ERROR_SUCCESS : ::GetLastError();
    }
    if (error != ERROR_SUCCESS)
        return failure(error);
    // Wine on a FUSE volume trusts the kernel's cached lookup of the new spelling for about a
    // second after the entry moved away; while no listed name matches, that refusal is stale.
    for (int waits = 0;; ++waits) {
        if (::MoveFileW(temporary.c_str(), newPath.c_str()))
            return {};
        error = ::GetLastError();
        if (!isNameTaken(error) || waits >= 40 || !listedSpellings(newPath).empty())
            break;
        ::Sleep(50);
    }
    ::MoveFileW(temporary.c_str(), oldPath.c_str());
    return failure(error);
}

class WindowsFileServices final : public FileServices {
public:
    bool IsExistingDirectory(const std::string &path) override
    {
        const DWORD word = attributesOf(path);
        return word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    bool IsExistingFile(const std::string &path) override
    {
        const DWORD word = attributesOf(path);
        return word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    bool EnumerateEntries(const std::string &pattern,
                          const std::function<void(const DirectoryEntry &)> &onEntry) override
    {
        std::wstring widePattern;
        if (!toWide(pattern, widePattern) || widePattern.empty())
            return false;
        WIN32_FIND_DATAW data{};
        const HANDLE find = ::FindFirstFileW(widePattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return false;
        // The whole listing first, as on POSIX, so a renamed entry is never reported twice.
        std::vector<DirectoryEntry> entries;
        do {
            DirectoryEntry entry;
            entry.attributes = data.dwFileAttributes;
            // A stored name that is not valid UTF-16 has no UTF-8 spelling that names it.
            if (toUtf8(data.cFileName, entry.name))
                entries.push_back(std::move(entry));
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
        for (const DirectoryEntry &entry : entries)
            onEntry(entry);
        return true;
    }

    MoveOutcome MovePath(const std::string &oldPath, const std::string &newPath) override
    {
        if (oldPath == newPath)
            return {};
        std::wstring oldWide, newWide;
        if (!toWide(oldPath, oldWide) || !toWide(newPath, newWide))
            return failure(ERROR_NO_UNICODE_TRANSLATION);
        if (!::MoveFileW(oldWide.c_str(), newWide.c_str())) {
            const DWORD error = ::GetLastError();
            // Wine on a volume that ignores case refuses a case-only change as if another
            // entry held the name; a single listed spelling for both paths means one entry.
            if (isNameTaken(error) && differOnlyInCase(oldWide, newWide)) {
                const std::vector<std::wstring> spellings = listedSpellings(newWide);
                if (spellings.size() == 1) {
                    if (spellings.front() == nameOf(newWide))
                        return {}; // already spelled so, reached through another case
                    return renameThroughTemporary(oldWide, newWide);
                }
            }
            return failure(error);
        }
        if (differOnlyInCase(oldWide, newWide) && !spellingStored(newWide))
            return renameThroughTemporary(oldWide, newWide);
        return {};
    }

private:
    static DWORD attributesOf(const std::string &path)
    {
        std::wstring wide;
        if (!toWide(path, wide) || wide.empty())
            return INVALID_FILE_ATTRIBUTES;
        return ::GetFileAttributesW(wide.c_str());
    }
};

} // namespace

FileServices &SystemFileServices()
{
    static WindowsFileServices services;
    return services;
}

} // namespace vastrel
