// The choice button and its accessible interface: Qt's widget interface with
// the caption as name, the press action, and a checkable state that is
// checked while the choice is the chosen one.
#include "ui/qt/qt_choice_button.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace rivo::qt {

namespace {

class ChoiceButtonInterface : public QAccessibleWidget {
  public:
    explicit ChoiceButtonInterface(QtChoiceButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return Button()->text();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Button()->Chosen();
        s.pressed = Button()->isDown();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (Button()->isEnabled()) {
            Button()->click();
        }
    }

  private:
    QtChoiceButton* Button() const { return static_cast<QtChoiceButton*>(widget()); }
};

// Qt asks the factories by class name, most derived class first, so this one
// answers for the choice buttons before Qt's own answers for QPushButton.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className != QLatin1String(QtChoiceButton::staticMetaObject.className())) return nullptr;
    return new ChoiceButtonInterface(static_cast<QtChoiceButton*>(object));
}

}  // namespace

QtChoiceButton::QtChoiceButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void QtChoiceButton::SetChosen(bool chosen) {
    if (chosen_ == chosen) return;
    chosen_ = chosen;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void InstallAccessibleInterfaces() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

}  // namespace rivo::qt
