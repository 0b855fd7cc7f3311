// SPDX-License-Identifier: MIT
#include "renaming/file_identity.h"
#include "renaming/windows_paths.h"

#include "renaming/windows_api.h"

#include <mutex>
#include <unordered_map>

namespace vastrel {

namespace {

// FAT and exFAT make a file's id from where its directory entry lies, so a rename that moves the
// entry gives the same file another id.
bool onFatFamily(HANDLE file)
{
    wchar_t system[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, nullptr, system,
                                         MAX_PATH + 1))
        return false;
    const std::wstring name(system);
    return name.rfind(L"FAT", 0) == 0 || name == L"exFAT";
}

// Under Wine the id is the host's inode number, which a FUSE volume (an exFAT card through
// exfat-fuse) hands out afresh once the kernel forgets the file; and Wine calls every volume
// NTFS, so none can be told apart.
bool underWine()
{
    static const bool wine = [] {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

class WindowsEntryIdentities final : public EntryIdentities {
public:
    // A volume keeps its kind while it is mounted: asked once per volume, not once per file.
    bool numbersLastOn(DWORD volume, HANDLE file)
    {
        if (underWine())
            return false;
        const std::lock_guard lock(mutex_);
        const auto known = byVolume_.find(volume);
        if (known != byVolume_.end())
            return known->second;
        const bool lasts = !onFatFamily(file);
        byVolume_.emplace(volume, lasts);
        return lasts;
    }

    std::optional<FileIdentity> identify(const std::string &path) override
    {
        // The long form, as every call of the file services: long paths and names ending in a
        // dot or a space reach their own entry.
        std::wstring wide;
        if (!windows::toLongForm(path, false, wide))
            return std::nullopt;
        // No access asked for: the file's metadata only, whoever has it open; a reparse point
        // is itself what the name reaches.
        const HANDLE file = ::CreateFileW(
            wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = ::GetFileInformationByHandle(file, &info) != 0;
        const bool numberLasts = known && numbersLastOn(info.dwVolumeSerialNumber, file);
        ::CloseHandle(file);
        if (!known)
            return std::nullopt;
        FileIdentity identity;
        identity.volume = info.dwVolumeSerialNumber;
        identity.file =
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        identity.numberLasts = numberLasts;
        identity.modified = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32)
            | info.ftLastWriteTime.dwLowDateTime);
        return identity;
    }

private:
    std::mutex mutex_;
    std::unordered_map<DWORD, bool> byVolume_;
};

} // namespace

EntryIdentities &systemEntryIdentities()
{
    static WindowsEntryIdentities identities;
    return identities;
}

} // namespace vastrel
