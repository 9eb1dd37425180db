// The user's scenarios (support/window_cases) on the real Qt window: clicks,
// Tab, Return, Space and Escape as Qt delivers them to the widgets, closing
// through the window system, what the widgets paint. The window runs loaded
// on a demo store; only the shell is the scripted one, in front of QtShell.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "app/app_window.h"
#include "demo_store.h"
#include "support/platform/drive_c.h"
#include "support/window/scripted_shell.h"
#include "support/window/window_cases.h"
#include "ui/qt/qt_check_box.h"
#include "ui/qt/qt_panel.h"
#include "ui/qt/qt_shell.h"
#include "ui/qt/qt_style.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {
namespace {

Color FromQColor(const QColor& c) {
    return Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue()));
}

class QtProbe : public test::WindowProbe {
  public:
    explicit QtProbe(QtWindow& window) : window_(window) {}

    void Click(const ControlId& id) override {
        QWidget* w = window_.Control(id);
        // A click where the user would make it: a check box on its box.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
    }
    void Tab() override { Key(Qt::Key_Tab); }
    void Return() override { Key(Qt::Key_Return); }
    void KeypadEnter() override { Key(Qt::Key_Enter, Qt::KeypadModifier); }
    void Space() override { Key(Qt::Key_Space); }
    void Escape() override { Key(Qt::Key_Escape); }
    bool Close() override { return window_.close(); }

    std::optional<ControlId> Focused() override {
        QWidget* focus = QApplication::focusWidget();
        for (const ControlSpec& row : ControlTable()) {
            if (focus && window_.Control(row.id) == focus) return row.id;
        }
        return std::nullopt;
    }
    bool FocusFrameShown(const ControlId& id) override {
        // The frame's top edge lies in the blank above the box.
        auto* box = qobject_cast<QtCheckBox*>(window_.Control(id));
        if (!box) return false;
        const QImage image = box->grab().toImage();
        int dark = 0;
        for (int x = 0; x < image.width(); ++x) dark += image.pixelColor(x, 0) == Qt::black;
        return dark > 0;
    }
    Color Painted(const ControlId& id) override {
        QWidget* w = window_.Control(id);
        return FromQColor(w->grab().toImage().pixelColor(4, w->height() - 5));
    }
    Color BackColor(const ControlId& id) override {
        return FromQColor(window_.BackColor(id).value_or(QColor()));
    }
    std::u16string Caption(const ControlId& id) override {
        QWidget* w = window_.Control(id);
        QString text;
        if (auto* panel = qobject_cast<QtPanel*>(w)) text = panel->Caption();
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        return text.toStdU16String();
    }
    bool Ticked(const ControlId& id) override {
        auto* box = qobject_cast<QCheckBox*>(window_.Control(id));
        return box && box->isChecked();
    }
    bool Enabled(const ControlId& id) override { return window_.Control(id)->isEnabled(); }
    bool WindowVisible() override { return window_.isVisible(); }
    bool WindowEnabled() override { return window_.isEnabled(); }
    bool Centred() override {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        return std::abs(window_.x() - (screen.width() - window_.width()) / 2.0) <= 1.0 &&
               std::abs(window_.y() - (screen.height() - window_.height()) / 2.0) <= 1.0;
    }

  private:
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window_, key, modifiers);
    }

    QtWindow& window_;
};

class QtWindowCases : public ::testing::TestWithParam<test::WindowCase> {
  protected:
    void SetUp() override {
        demo::MakeDemoStore(drive_.Root());
        window_.SetInput(&app_);
        app_.Load();
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    test::TempDriveC drive_;
    QtWindow window_;
    QtShell skinShell_{&window_};
    test::ScriptedShell shell_{&skinShell_};
    AppWindow app_{window_, shell_};
    QtProbe probe_{window_};
};

TEST_P(QtWindowCases, Run) {
    test::WindowUnderTest under{probe_, shell_, app_, drive_};
    GetParam().run(under);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, QtWindowCases, ::testing::ValuesIn(test::WindowCases()),
                         [](const ::testing::TestParamInfo<test::WindowCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace rivo::qt
