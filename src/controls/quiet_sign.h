// SPDX-License-Identifier: MIT
#pragma once
// The window's quiet sign that something the user gave was not taken (a folder that does not
// exist, a drop it could not use): a small amber disc with a white exclamation mark, its reason
// in a tooltip. No message box: the tool's own code shows none.

#include <QIcon>

namespace vastrel {

QIcon quietSignGlyph();

} // namespace vastrel
