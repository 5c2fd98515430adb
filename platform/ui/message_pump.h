// Keeping a window alive during a long operation of the GUI thread.
#pragma once

namespace platform::ui {

using TWindowHandle = void*;

// Dispatches every message waiting for the window until none is left; a quit
// message ends the loop undispatched. The headless backend has no message
// queue, so there it returns at once.
void PumpMessages(TWindowHandle window);

}  // namespace platform::ui
