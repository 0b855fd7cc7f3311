#pragma once
// Product identity, shared by the window, the update check and the About dialog.

#include <cstdint>
#include <string_view>

namespace vastrel {

inline constexpr std::string_view ProductName = "Vastrel";
inline constexpr std::string_view VersionText = "2.0";
inline constexpr std::string_view MainCaption = "Vastrel 2.0";
// Date-like build number, compared as a signed 32-bit integer by the update check.
inline constexpr std::int32_t BuildNumber = 20120905;
// Compiled in from the VASTREL_MAKER_URL cache variable; no trailing "/".
inline constexpr std::string_view MakerUrl = VASTREL_MAKER_URL;
// Compiled in from VASTREL_APP_ID: the desktop entry's name without ".desktop".
inline constexpr std::string_view AppId = VASTREL_APP_ID;
inline constexpr std::string_view VersionFilePath = "/vastrelgui.txt";

} // namespace vastrel
