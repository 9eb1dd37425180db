// rivo: the program. Loads the window frm_RIVO and runs it.
#include <QApplication>

#include "ui/qt/qt_style.h"
#include "ui/qt/qt_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    rivo::qt::InstallFontSubstitutions();
    rivo::qt::QtWindow window;
    window.show();
    return app.exec();
}
