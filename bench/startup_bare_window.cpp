// The floor of the start-up benchmark: a bare Qt Widgets window of rivo's
// size (792 x 557 pixels) with one Japanese label, ended right after its
// first paint (exit status 4 when it never is).
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    rivo::bench::QuitAfterFirstPaint quit(app);
    QWidget window;
    window.setFixedSize(792, 557);
    QLabel label(QStringLiteral("軽減税率使用区分変更"), &window);
    label.move(24, 24);
    window.show();
    const int status = app.exec();
    return quit.Painted() ? status : 4;
}
