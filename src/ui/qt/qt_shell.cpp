// The shell port realized with Qt.
#include "ui/qt/qt_shell.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "platform/single_instance.h"
#include "ui/qt/qt_app.h"
#include "ui/qt/qt_style.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt {

MsgAnswer QtShell::MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                          const std::u16string& title) {
    if (auto answer = RecordMessage(text, buttons, icon, title)) return *answer;

    UseQtTranslation();
    QWidget* parent = window_ && window_->isVisible() ? window_ : nullptr;
    QMessageBox box(parent);
    box.setWindowTitle(ToQString(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(CaptionText(text));
    box.setIcon(icon == MsgIcon::Question ? QMessageBox::Question : QMessageBox::NoIcon);
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Closing the box (Esc or the title bar) answers No: nothing is changed.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    // Buttons carry their caption only, as Windows' message boxes do (some
    // styles add icons to a dialog's standard buttons).
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    const int result = box.exec();
    if (buttons == MsgButtons::YesNo) {
        return result == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    return MsgAnswer::OK;
}

void QtShell::DoEvents() {
    QCoreApplication::processEvents();
}

bool QtShell::PrevInstance() {
    return platform::PrevInstance();
}

void QtShell::UnloadWindow() {
    if (window_) window_->hide();
}

void QtShell::EndProcess(int status) {
    // At once: no event, unload step or destructor runs after this. Whatever
    // is not committed stays uncommitted, and the database keeps none of it.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace rivo::qt
