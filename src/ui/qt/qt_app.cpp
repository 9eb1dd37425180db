// Preparing the Qt application and running the window.
#include "ui/qt/qt_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "app/app_window.h"
#include "ui/qt/qt_shell.h"
#include "ui/qt/qt_style.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {

bool PrepareApplication(QApplication& app) {
    InstallFontSubstitutions();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Owned by the application: it lives as long as the texts it translates.
    auto* translator = new QTranslator(&app);
    const bool loaded = translator->load(QStringLiteral("qtbase_ja"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded) QApplication::installTranslator(translator);
    return loaded;
}

int RunProgram(QApplication& app, const std::function<void(QtWindow&)>& shown) {
    QtWindow window;
    QtShell shell(&window);
    AppWindow program(window, shell);
    window.SetInput(&program);
    return program.Run(
        [&window, &shown] {
            window.show();
            if (shown) {
                QTimer::singleShot(0, &window, [&window, &shown] { shown(window); });
            }
        },
        [&app] { app.exec(); });
}

}  // namespace rivo::qt
