#pragma once

// Whether the session names a display that windows could go to (an X server or a Wayland compositor).
// Without one, the window system cannot even start, and the program runs on the offscreen platform.
bool SessionHasDisplay();
