// SPDX-License-Identifier: MIT
#pragma once

namespace vastrel {

// The main window's layout rule keeps these distances to the client area's right and bottom
// edges whatever its size; every other place and size comes from main.ui. The lists and the
// directory field keep their designed left margin on the right as well.

struct MainMargins {
    int right;          // Go and About end this far from the right edge
    int bottom;         // the bottom row (case toggle, notice, Go) ends this far above the bottom
    int aboveBottomRow; // the log ends this far above the bottom row
};

inline constexpr MainMargins MainWindowMargins{.right = 8, .bottom = 5, .aboveBottomRow = 5};

} // namespace vastrel
