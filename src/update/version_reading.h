// SPDX-License-Identifier: MIT
#pragma once
// Reading the published build number out of the version text.

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/ascii_text.h" // trimControls

namespace vastrel {

// The integer syntax of the version file: sign, "$" "x" "X" "0x" "0X" "%" "&" prefixes,
// signed 32-bit range; nullopt when the text is not a number.
std::optional<std::int32_t> ReadInteger(std::string_view text);
// Trim, read, compare as signed 32-bit greater-than; false when the text holds no number.
bool isNewerBuild(std::string_view versionText, std::int32_t buildNumber);

} // namespace vastrel
