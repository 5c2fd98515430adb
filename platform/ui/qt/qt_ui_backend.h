// The Qt backend of the user-interface layer: message boxes as Qt message
// boxes on the window's thread (a solving thread waits for the answer) and
// the repaint that keeps the window alive during a long operation. Only the
// window program links it; the console keeps the headless backend.
#pragma once

namespace platform::ui {

// Installs the backend; call on the GUI thread once the QApplication exists.
void InstallQtUiBackend();
// Back to the headless backend (the window is gone).
void RemoveQtUiBackend();

}  // namespace platform::ui
