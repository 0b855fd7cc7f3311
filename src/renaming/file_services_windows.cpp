// SPDX-License-Identifier: MIT
// File services on Windows: the wide-character calls, with every path converted from UTF-8 and
// every reported name back to it.

#include "renaming/file_services.h"

#include <climits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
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
    text = reasonFromMessage(text);
    if (text.empty())
        text = "error " + std::to_string(error);
    return text;
}

bool isNameTaken(DWORD error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// A directory is its path here. Every step is MoveFileW, which never replaces another entry, so
// a directory that changed since its behaviour was learned can only make a step fail. Windows
// makes that refusal and the rename one atomic step; Wine does not (it looks the target up, then
// calls the system's plain rename), so under Wine a program of the host that creates the target
// in between is replaced, and nothing this layer calls can close that gap.
class WindowsDirectory final : public DirectoryAccess {
public:
    explicit WindowsDirectory(std::wstring prefix) : prefix_(std::move(prefix)) {}

    ListingEnd EnumerateEntries(std::vector<DirectoryEntry> &entries) override
    {
        entries.clear();
        return readListing([&](const WIN32_FIND_DATAW &data) {
            DirectoryEntry entry;
            entry.attributes = data.dwFileAttributes;
            // A stored name that is not valid UTF-16 has no UTF-8 spelling that names it.
            if (toUtf8(data.cFileName, entry.name))
                entries.push_back(std::move(entry));
        });
    }

    std::optional<std::vector<std::string>> listNames() override
    {
        // A listing reports the stored spelling on Windows and under Wine alike, where a lookup
        // of one path may echo the spelling that was asked for.
        std::vector<std::string> names;
        const ListingEnd end = readListing([&](const WIN32_FIND_DATAW &data) {
            std::string name;
            if (toUtf8(data.cFileName, name))
                names.push_back(std::move(name));
        });
        if (end != ListingEnd::Complete)
            return std::nullopt;
        return names;
    }

    bool reaches(const std::string &name) override
    {
        std::wstring wide;
        return toWide(name, wide) && !wide.empty()
               && ::GetFileAttributesW((prefix_ + wide).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
    {
        std::wstring fromWide, targetWide;
        if (!toWide(from, fromWide) || !toWide(to, targetWide))
            return {StepResult::Failed, reasonText(ERROR_NO_UNICODE_TRANSLATION)};
        if (::MoveFileW((prefix_ + fromWide).c_str(), (prefix_ + targetWide).c_str()))
            return {};
        const DWORD error = ::GetLastError();
        return {isNameTaken(error) ? StepResult::Taken : StepResult::Failed, reasonText(error)};
    }

    // Every replacing rename of Windows would replace by path; MoveFileW's refusals are enough.
    StepOutcome renameInPlace(const std::string &, const std::string &) override
    {
        return {StepResult::Unsupported, {}};
    }

    StepOutcome createNew(const std::string &name) override
    {
        std::wstring wide;
        if (!toWide(name, wide) || wide.empty())
            return {StepResult::Failed, reasonText(ERROR_NO_UNICODE_TRANSLATION)};
        const HANDLE file =
            ::CreateFileW((prefix_ + wide).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            return {isNameTaken(error) ? StepResult::Taken : StepResult::Failed, reasonText(error)};
        }
        ::CloseHandle(file);
        return {};
    }

    StepOutcome removeFile(const std::string &name) override
    {
        std::wstring wide;
        if (!toWide(name, wide) || wide.empty())
            return {StepResult::Failed, reasonText(ERROR_NO_UNICODE_TRANSLATION)};
        if (!::DeleteFileW((prefix_ + wide).c_str()))
            return {StepResult::Failed, reasonText(::GetLastError())};
        return {};
    }

private:
    // Reads the directory whole; a failure other than the end of the listing is told apart.
    template <class OnEntry> ListingEnd readListing(OnEntry &&onEntry) const
    {
        const std::wstring pattern = prefix_ + L"*";
        WIN32_FIND_DATAW data{};
        const HANDLE find = ::FindFirstFileW(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return ListingEnd::CannotStart;
        do {
            onEntry(data);
        } while (::FindNextFileW(find, &data));
        const DWORD error = ::GetLastError();
        ::FindClose(find);
        return error == ERROR_NO_MORE_FILES ? ListingEnd::Complete : ListingEnd::Broken;
    }

    std::wstring prefix_;
};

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

    std::unique_ptr<DirectoryAccess> openDirectory(const std::string &directory,
                                                   std::string &reason) override
    {
        std::wstring prefix;
        if (!toWide(directory, prefix)) {
            reason = reasonText(ERROR_NO_UNICODE_TRANSLATION);
            return nullptr;
        }
        return std::make_unique<WindowsDirectory>(std::move(prefix));
    }

    std::string processTag() override { return std::to_string(::GetCurrentProcessId()); }

    void pause(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }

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

FileServices &systemFileServices()
{
    static WindowsFileServices services;
    return services;
}

} // namespace vastrel
