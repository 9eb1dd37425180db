// The program around the window: preparing the Qt application (Japanese
// texts of Qt's own dialogs, the Japanese faces) and running frm_RIVO from
// its load step through the event loop.
#pragma once

#include <functional>

class QApplication;

namespace rivo::qt {

class QtWindow;

// Installs the substitutes of the Windows Japanese faces and the Japanese
// locale. Qt's own Japanese translation (message-box buttons "はい",
// "いいえ", ...) is loaded by UseQtTranslation when a message box first
// opens, or at once while assistive technology is active (it asks for Qt's
// texts).
void PrepareApplication(QApplication& app);

// Loads and installs Qt's Japanese translation, once per process; where it
// cannot be loaded the buttons stay English.
void UseQtTranslation();

// Runs the program: loads frm_RIVO on a new window (the whole start-up; a
// refusal or a run-time error ends the process there), shows the window
// where the load step placed it and runs the event loop until the window is
// closed through the window system. `shown`, when given, runs once the event
// loop has started with the window on the screen (tests drive it from
// there). Returns the exit status: 0.
int RunProgram(QApplication& app, const std::function<void(QtWindow&)>& shown = {});

}  // namespace rivo::qt
