// The frame the window manager will put around a top-level window that is
// not shown yet. On Windows a window has its frame from the moment it is
// created, so the load step reads the window's outer size before the window
// appears; under X11 the frame belongs to the window manager, which tells it
// beforehand only when asked (the _NET_REQUEST_FRAME_EXTENTS message of the
// Extended Window Manager Hints).
#pragma once

#include <QMargins>

class QWidget;

namespace rivo::qt {

// Asks the window manager for the frame of `window` (left, top, right,
// bottom in pixels) and waits a moment for the answer. Creates the window's
// native window to do so. Empty margins when there is no X11 display, no
// window manager, or one that does not answer such requests.
QMargins RequestFrameExtents(QWidget& window);

}  // namespace rivo::qt
