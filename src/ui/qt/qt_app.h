// The program around the window: preparing the Qt application (Japanese
// texts of Qt's own dialogs, the Japanese faces) and running frm_RIVO from
// its load step through the event loop.
#pragma once

class QApplication;

namespace rivo::qt {

// Installs Qt's own Japanese translation (message-box buttons "はい",
// "いいえ", ...) and the substitutes of the Windows Japanese faces. Returns
// false when the translation could not be loaded (the buttons stay English).
bool PrepareApplication(QApplication& app);

}  // namespace rivo::qt
