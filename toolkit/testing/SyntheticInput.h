// Input made by the program itself, for headless runs: it goes the way a user's input goes,
// through the windowing system's event path of the widget under the point.
#pragma once

#include <LayoutBox/Controls.h>

namespace tk {

// Presses and releases a mouse button at a point of a windowed control, in pixels from the
// top-left corner of its client area as shown. The events reach whatever widget lies there,
// so a click on a button runs its OnClick exactly as a user's click does.
void SendMouseClick(TWinControl& Control, int X, int Y, TMouseButton Button = mbLeft);

} // namespace tk
