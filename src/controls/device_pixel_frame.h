// SPDX-License-Identifier: MIT
#pragma once
// A frame's outer edge at a fractional scale (1.25, 1.5, 1.75): the style draws a frame's line a
// whole logical pixel wide at a fractional device position, where the viewport inside, rounded
// to whole device pixels, covers it, and the bottom or right border vanishes. This draws the
// outermost device row and column of each side again in the frame's own colour, where nothing
// inside can cover them. At whole scales it draws nothing, as the style's line is whole there.

class QFrame;

namespace vastrel {

// Called after the frame's own paint event, on the frame widget itself.
void paintFrameEdgeOnDevicePixels(QFrame &frame);

} // namespace vastrel
