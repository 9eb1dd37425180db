// Preparing the Qt application and running the window.
#include "ui/qt/qt_app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/qt/qt_style.h"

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

}  // namespace rivo::qt
