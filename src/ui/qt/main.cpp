// rivo: switches a salon store's consumption-tax settings. Without arguments
// the program is its window; app's RunApplication reads the command line,
// makes the previous-instance test and decides the exit status. This file
// only says how the window is made: the Qt application object exists only
// when the window is wanted (the modes without a window start no window
// system).
#include <QApplication>

#include "app/application.h"
#include "platform/program_arguments.h"
#include "ui/qt/qt_app.h"

int main(int argc, char** argv) {
    return rivo::RunApplication(rivo::platform::ProgramArguments(argc, argv), [&argc, argv] {
        QApplication app(argc, argv);
        rivo::qt::PrepareApplication(app);
        return rivo::qt::RunProgram(app);
    });
}
