// The host window on a real X server ($DISPLAY), for plug-ins that show their editor with X11.
#pragma once

#include "EditorWindow.h"

namespace vuhost {

// A mapped top-level window whose client area is width x height. Its handle() is the window id
// as an integer the size of a pointer, as Linux hosts pass it. Throws Error when DISPLAY is unset,
// the server cannot be reached or its screen is not 24-bit true colour.
std::unique_ptr<EditorWindow> createX11EditorWindow(int width, int height);

} // namespace vuhost
