// SPDX-License-Identifier: MIT
#pragma once
// Reading the published build number out of the version text.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vastrel {

// Removes characters with codes 0 to 32 from both ends.
std::string_view trimControls(std::string_view text);
// The integer syntax of the version file: sign, "$" "x" "X" "0x" "0X" "%" "&" prefixes,
// signed 32-bit range; nullopt when the text is not a number.
std::optional<std::int32_t> ReadInteger(std::string_view text);
// Trim, read, compare as signed 32-bit greater-than; false when the text holds no number.
bool isNewerBuild(std::string_view versionText, std::int32_t buildNumber);

} // namespace vastrel
