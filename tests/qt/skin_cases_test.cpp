// The skin checks shared with the Win32 window (support/window/skin_cases.h), on
// the Qt window: rectangles from the widgets' geometry, the drawing order
// from what Qt finds at a point, names and checked states through Qt's
// accessibility interface (what the AT-SPI bridge hands to screen readers),
// message boxes read and answered once they are up.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/control_table.h"
#include "support/window/skin_cases.h"
#include "ui/qt/qt_shell.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {
namespace {

class QtSkinProbe : public test::SkinProbe {
  public:
    explicit QtSkinProbe(QtWindow& window) : window_(window), shell_(&window) {}

    View& Window() override { return window_; }

    std::optional<ControlId> Container(const ControlId& id) override {
        return IdOf(window_.Control(id)->parentWidget());
    }
    test::PixelRect Bounds(const ControlId& id) override {
        const QRect r = window_.Control(id)->geometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    std::optional<ControlId> TopAt(int x, int y) override {
        return IdOf(window_.childAt(QPoint(x, y)));
    }
    std::u16string AccessibleName(const ControlId& id) override {
        return Interface(id)->text(QAccessible::Name).toStdU16String();
    }
    bool AccessibleChecked(const ControlId& id) override { return Interface(id)->state().checked; }

    Shell& SkinShell() override { return shell_; }
    void AnswerNextBox(MsgAnswer answer) override {
        box_ = {};
        QTimer::singleShot(0, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            box_.shown = true;
            box_.ownedByWindow = box->parentWidget() == &window_;
            box_.title = box->windowTitle().toStdU16String();
            box_.texts.push_back(box->text().toStdU16String());
            for (QAbstractButton* button : box->buttons()) {
                box_.texts.push_back(button->text().remove(QLatin1Char('&')).toStdU16String());
            }
            box_.hasIcon = box->icon() != QMessageBox::NoIcon;
            const QMessageBox::StandardButton press = answer == MsgAnswer::Yes  ? QMessageBox::Yes
                                                      : answer == MsgAnswer::No ? QMessageBox::No
                                                                                : QMessageBox::Ok;
            if (QAbstractButton* button = box->button(press)) button->click();
        });
    }
    test::ShownBox LastBox() override { return box_; }

  private:
    QAccessibleInterface* Interface(const ControlId& id) {
        return QAccessible::queryAccessibleInterface(window_.Control(id));
    }
    std::optional<ControlId> IdOf(const QWidget* w) const {
        for (const ControlSpec& row : ControlTable()) {
            if (window_.Control(row.id) == w) return row.id;
        }
        return std::nullopt;
    }

    QtWindow& window_;
    QtShell shell_;
    test::ShownBox box_;
};

class QtSkinCases : public ::testing::TestWithParam<test::SkinCase> {
  protected:
    void SetUp() override { QtShell::ClearNextAnswers(); }
    void TearDown() override { QtShell::ClearNextAnswers(); }
};

TEST_P(QtSkinCases, Run) {
    QtWindow window;
    window.show();
    QtSkinProbe probe(window);
    GetParam().run(probe);
}

INSTANTIATE_TEST_SUITE_P(Skin, QtSkinCases, ::testing::ValuesIn(test::SkinCases()),
                         [](const ::testing::TestParamInfo<test::SkinCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace rivo::qt
