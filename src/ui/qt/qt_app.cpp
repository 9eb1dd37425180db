// Preparing the Qt application and running the window.
#include "ui/qt/qt_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "app/frm_rivo.h"
#include "ui/qt/qt_shell.h"
#include "ui/qt/qt_style.h"
#include "ui/qt/qt_view.h"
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
    QtView view(window);
    QtShell shell(&window);
    frm_RIVO form(view, shell);
    window.SetHandlers({
        [&form](const ControlId& id) { form.RunClick(id); },
        [&form] { return form.RunUnload(); },
    });

    // The load step places the window (centred on the screen); showing it
    // keeps that place, a negative one included.
    form.RunLoad();
    window.show();
    if (shown) {
        QTimer::singleShot(0, &window, [&window, &shown] { shown(window); });
    }
    app.exec();
    return kExitNormal;
}

}  // namespace rivo::qt
