// SPDX-License-Identifier: MIT
// File services on Windows: the wide-character calls, with every path converted from UTF-8 and
// every reported name back to it. Every call gets the long-path form (\\?\ and the full path),
// which the system takes as it is: paths longer than MAX_PATH work, and a name ending in a dot
// or a space reaches the entry of that name instead of the one without it. The texts the run
// logs stay as typed; only the calls see that form.

#include "renaming/file_services.h"
#include "renaming/windows_paths.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "renaming/windows_api.h"

namespace vastrel {

namespace {

using windows::toLongForm;
using windows::toUtf8;
using windows::toWide;

// U+FFFD, the replacement character, in UTF-8.
constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";

// A stored name as UTF-8. A name that is not valid UTF-16 (an unpaired surrogate) has no exact
// UTF-8 spelling: it gets U+FFFD in place of what does not convert, for the line that refuses
// it, and false.
bool storedNameText(const wchar_t *stored, std::string &text)
{
    if (toUtf8(stored, text))
        return true;
    const int count = ::WideCharToMultiByte(CP_UTF8, 0, stored, -1, nullptr, 0, nullptr, nullptr);
    text.assign(count > 1 ? static_cast<std::size_t>(count) : 1, '\0');
    if (count <= 1
        || ::WideCharToMultiByte(CP_UTF8, 0, stored, -1, text.data(), count, nullptr, nullptr)
               != count)
        text = ReplacementCharacter;
    else
        text.pop_back(); // the terminator
    return false;
}

// Wine's own export that gives the Unix path a Windows path reaches; null on Windows itself.
using UnixPathOf = char *(CDECL *)(const wchar_t *);
UnixPathOf wineUnixPathOf()
{
    static const UnixPathOf function = reinterpret_cast<UnixPathOf>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    return function;
}

// Under Wine, whether the entry a path reaches (or would make) stores other bytes than `name`,
// ASCII case aside. Wine shows each byte of a Unix name that is not UTF-8 as U+FFFD, and finds
// the entry again through that spelling, so a rename through it would store U+FFFD in its place.
// Where that cannot be told, the answer is yes.
bool storesOtherBytes(const std::wstring &path, std::string_view name)
{
    const UnixPathOf unixPathOf = wineUnixPathOf();
    if (!unixPathOf)
        return false;
    char *unixPath = unixPathOf(path.c_str());
    if (!unixPath)
        return true;
    std::string_view stored(unixPath);
    stored.remove_prefix(stored.rfind('/') == std::string_view::npos ? 0 : stored.rfind('/') + 1);
    const bool other = !equalsIgnoringAsciiCase(stored, name);
    ::HeapFree(::GetProcessHeap(), 0, unixPath);
    return other;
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
//
// Under Wine over exfat-fuse (any volume served through libfuse's path-based interface without
// its hard_remove option) a host program can destroy a file no step of ours replaces. Wine's
// MoveFileW holds the entry open while it renames it (and until the volume hears of the close).
// When another program renames an entry onto a name that is open, libfuse first moves the open
// name's file to a ".fuse_hidden…" name and deletes it at its last close. On exFAT every
// spelling of a name reaches one file, so a host program respelling a file onto the spelling
// Wine holds sends that very file aside: its own rename then fails, our step fails ("File not
// found") or has already succeeded, and the file is gone when Wine lets go. No code of ours is
// needed: `exec 3<img.jpg; mv IMG.JPG img.jpg; exec 3<&-` on such a mount loses img.jpg, and a
// program that only calls MoveFileW back and forth under Wine loses its file the same way while
// a host program respells it. exfat-fuse 1.3 does not pass hard_remove on to libfuse, and every
// rename Wine offers goes through an open handle, so this layer cannot avoid it.
class WindowsDirectory final : public DirectoryAccess {
public:
    explicit WindowsDirectory(std::wstring prefix) : prefix_(std::move(prefix)) {}

    ListingEnd EnumerateEntries(DirectoryListing &entries) override
    {
        entries.clear();
        std::string name;
        return readListing([&](const WIN32_FIND_DATAW &data) {
            const bool exact = listedName(data, name);
            entries.add(name, data.dwFileAttributes, exact);
        });
    }

    std::optional<std::vector<std::string>> listNames() override
    {
        // A listing reports the stored spelling on Windows and under Wine alike, where a lookup
        // of one path may echo the spelling that was asked for.
        std::vector<std::string> names;
        const ListingEnd end = readListing(
            [&](const WIN32_FIND_DATAW &data) { listedName(data, names.emplace_back()); });
        if (end != ListingEnd::Complete)
            return std::nullopt;
        return names;
    }

    // A directory here is its path.
    bool stillNamed() override { return true; }

    EntryType typeOf(const std::string &name, Links) override
    {
        std::wstring wide;
        if (!toWide(name, wide) || wide.empty())
            return EntryType::None;
        const DWORD word = ::GetFileAttributesW((prefix_ + wide).c_str());
        if (word == INVALID_FILE_ATTRIBUTES)
            return EntryType::None;
        return (word & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::Directory
                                                      : EntryType::RegularFile;
    }

    StepOutcome renameNoReplace(const std::string &from, const std::string &to) override
    {
        std::wstring fromWide, targetWide;
        if (!toWide(from, fromWide) || !toWide(to, targetWide))
            return {StepResult::Failed, reasonText(ERROR_NO_UNICODE_TRANSLATION)};
        const std::wstring fromPath = prefix_ + fromWide, targetPath = prefix_ + targetWide;
        if (unconvertible(from, fromPath) || unconvertible(to, targetPath))
            return {StepResult::Failed, UnconvertibleNameReason};
        if (::MoveFileW(fromPath.c_str(), targetPath.c_str()))
            return {};
        const DWORD error = ::GetLastError();
        return {isNameTaken(error) ? StepResult::Taken : StepResult::Failed, reasonText(error)};
    }

    // Every replacing rename of Windows would replace by path; MoveFileW's refusals are enough.
    StepOutcome renameInPlace(const std::string &, const std::string &) override
    {
        return {StepResult::Unsupported, {}};
    }

    // MoveFileW never replaces, so no step needs a second name.
    StepOutcome linkNew(const std::string &, const std::string &) override
    {
        return {StepResult::Unsupported, {}};
    }

    StepOutcome createNew(const std::string &name) override
    {
        std::wstring wide;
        if (!toWide(name, wide) || wide.empty())
            return {StepResult::Failed, reasonText(ERROR_NO_UNICODE_TRANSLATION)};
        if (unconvertible(name, prefix_ + wide))
            return {StepResult::Failed, UnconvertibleNameReason};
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
        if (unconvertible(name, prefix_ + wide))
            return {StepResult::Failed, UnconvertibleNameReason};
        if (!::DeleteFileW((prefix_ + wide).c_str()))
            return {StepResult::Failed, reasonText(::GetLastError())};
        return {};
    }

private:
    // A listed entry's name as the run gets it, and whether it is exact. One whose name has no
    // exact UTF-8 spelling (an unpaired surrogate; under Wine a Unix name that is not UTF-8) says
    // so, and the spelling it is given is remembered, so that every step through it is refused.
    bool listedName(const WIN32_FIND_DATAW &data, std::string &name)
    {
        name.clear();
        bool exact = storedNameText(data.cFileName, name);
        if (!exact) {
            std::string folded = toLowerAscii(name);
            if (std::find(unconvertible_.begin(), unconvertible_.end(), folded)
                == unconvertible_.end())
                unconvertible_.push_back(std::move(folded));
        } else if (name.find(ReplacementCharacter) != std::string::npos) {
            exact = !storesOtherBytes(prefix_ + data.cFileName, name);
        }
        return exact;
    }

    // Whether a step through `name` could reach an entry whose stored name is not the name's
    // UTF-8: one the listing gave U+FFFD for what does not convert, or under Wine one whose Unix
    // name is not UTF-8. A U+FFFD that Windows stores is a character like any other.
    bool unconvertible(const std::string &name, const std::wstring &path) const
    {
        if (name.find(ReplacementCharacter) == std::string::npos)
            return false;
        return std::find(unconvertible_.begin(), unconvertible_.end(), toLowerAscii(name))
                   != unconvertible_.end()
               || storesOtherBytes(path, name);
    }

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
    std::vector<std::string> unconvertible_; // listed names without an exact UTF-8 spelling,
                                             // ASCII-folded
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
        if (!toLongForm(directory, true, prefix)) {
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
        if (path.empty() || !toLongForm(path, false, wide))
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
