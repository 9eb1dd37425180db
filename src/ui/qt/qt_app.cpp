// Preparing the Qt application and running the window.
#include "ui/qt/qt_app.h"

#include <QAccessible>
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

namespace {

// Reports accessibility being switched on: from then on Qt's texts for
// assistive technology (the names of actions) are asked for.
class TranslationWhenAccessible final : public QAccessible::ActivationObserver {
  public:
    void accessibilityActiveChanged(bool active) override {
        if (active) UseQtTranslation();
    }
};

}  // namespace

void PrepareApplication(QApplication& /*app*/) {
    InstallFontSubstitutions();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // Qt's own texts are first needed by a message box or by assistive
    // technology; the window is painted from its own captions, so the
    // translation is loaded when one of them first asks.
    if (QAccessible::isActive()) {
        UseQtTranslation();
    } else {
        static TranslationWhenAccessible observer;
        QAccessible::installActivationObserver(&observer);
    }
}

void UseQtTranslation() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    // Owned by the application: it lives as long as the texts it translates.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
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
