// SPDX-License-Identifier: MIT
#pragma once
// The Qt-free layers speak UTF-8 std::string; the windows speak QString.

#include <QString>
#include <string_view>

namespace vastrel {

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace vastrel
