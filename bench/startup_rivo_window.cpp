// rivo's own start-up, ended right after the first paint of its window: the
// program's main() (the application prepared, frm_RIVO loaded on the Qt
// window through its whole start-up, the window shown and the event loop
// run) with the first-paint ending installed before it. Exit status 4 when
// the window was never painted.
#include <QApplication>

#include "first_paint.h"
#include "ui/qt/qt_app.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    rivo::bench::QuitAfterFirstPaint quit(app);
    rivo::qt::PrepareApplication(app);
    const int status = rivo::qt::RunProgram(app);
    return quit.Painted() ? status : 4;
}
