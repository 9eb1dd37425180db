// Builds the window's widgets from the control table and keeps their
// look in step with what the window's logic sets.
#include "ui/qt/qt_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "ui/qt/qt_check_box.h"
#include "ui/qt/qt_choice_button.h"
#include "ui/qt/qt_frame_extents.h"
#include "ui/qt/qt_panel.h"
#include "ui/qt/qt_style.h"

namespace rivo::qt {

namespace {

QString Rgb(const QColor& c) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// A graphical push button: its back colour is painted whatever the style, with
// a raised border that sinks while pressed; a disabled caption turns grey.
QString ButtonStyleSheet(const QColor& fore, const QColor& back) {
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border-style: solid;"
               " border-width: 2px; border-color: white rgb(64, 64, 64) rgb(64, 64, 64) white; }"
               "QPushButton:pressed { border-color: rgb(64, 64, 64) white white rgb(64, 64, 64); }"
               "QPushButton:focus { outline: 1px dotted black; }"
               "QPushButton:disabled { color: rgb(128, 128, 128); }")
        .arg(Rgb(back), Rgb(fore));
}

float Twips(int pixels) {
    return static_cast<float>(PixelsToTwips(pixels));
}

void PaintBack(QWidget* w, const QColor& back) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void SetFore(QWidget* w, const QColor& fore) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, fore);
    pal.setColor(QPalette::ButtonText, fore);
    pal.setColor(QPalette::Text, fore);
    w->setPalette(pal);
}

}  // namespace

QtWindow::QtWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    InstallAccessibleInterfaces();
    Build();
}

QString QtWindow::ObjectName(const ControlId& id) {
    QString name = ToQString(id.name);
    if (id.index != kNoIndex) name += QStringLiteral("_%1").arg(id.index);
    return name;
}

QWidget* QtWindow::Control(const ControlId& id) const {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void QtWindow::Build() {
    std::map<std::u16string, QWidget*> containers;
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind == ControlKind::Window) {
            setObjectName(ObjectName(row.id));
            setWindowTitle(CaptionText(row.caption));
            setFixedSize(TwipsToPixels(row.width), TwipsToPixels(row.height));
            if (row.font) setFont(ToQFont(*row.font));
            if (row.backColor) PaintBack(this, ToQColor(*row.backColor));
            if (row.foreColor) SetFore(this, ToQColor(*row.foreColor));
            containers[row.id.name] = this;
            controls_[row.id] = this;
            continue;
        }
        auto parent = containers.find(row.container);
        QWidget* container = parent == containers.end() ? this : parent->second;
        QWidget* w = MakeControl(row, container);
        if (row.kind == ControlKind::Panel) containers[row.id.name] = w;
    }
    ApplyDrawingOrder();
    ApplyTabOrder();
}

QWidget* QtWindow::MakeControl(const ControlSpec& row, QWidget* container) {
    const ControlId id = row.id;
    QWidget* w = nullptr;
    switch (row.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(container);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(row.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
            label->setText(CaptionText(row.caption));
            w = label;
            break;
        }
        case ControlKind::PushButton: {
            auto* button = row.choice ? new QtChoiceButton(CaptionText(row.caption), container)
                                      : new QPushButton(CaptionText(row.caption), container);
            button->setAutoDefault(false);
            connect(button, &QAbstractButton::clicked, this, [this, id] { Clicked(id); });
            button->installEventFilter(this);
            w = button;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QtCheckBox(CaptionText(row.caption), container);
            box->setChecked(row.value != 0);
            // clicked() comes from the user only (after the box toggled);
            // setChecked() from the program raises nothing here.
            connect(box, &QAbstractButton::clicked, this, [this, id] { Clicked(id); });
            box->installEventFilter(this);
            w = box;
            break;
        }
        case ControlKind::Panel: {
            auto* panel = new QtPanel(container);
            panel->SetCaption(CaptionText(row.caption));
            w = panel;
            break;
        }
        case ControlKind::Window:
            break;
    }
    controls_[id] = w;
    w->setObjectName(ObjectName(id));
    w->setGeometry(TwipsToPixels(row.left), TwipsToPixels(row.top), TwipsToPixels(row.width),
                   TwipsToPixels(row.height));
    if (row.font) w->setFont(ToQFont(*row.font));
    // A panel is given its whole palette by SetColors below.
    if (row.foreColor && row.kind != ControlKind::Panel) SetFore(w, ToQColor(*row.foreColor));
    if (!row.accessibleName.empty()) w->setAccessibleName(ToQString(row.accessibleName));
    if (row.tabIndex < 0) w->setFocusPolicy(Qt::NoFocus);
    w->setEnabled(row.enabled);
    if (row.backColor) {
        SetBackColor(id, *row.backColor);
    } else if (row.kind == ControlKind::Panel) {
        auto* panel = static_cast<QtPanel*>(w);
        panel->SetColors(row.foreColor ? ToQColor(*row.foreColor) : palette().windowText().color(),
                         palette().window().color());
    }
    return w;
}

void QtWindow::ApplyDrawingOrder() {
    // Later entries of the table are drawn over earlier ones; the z-order
    // value decides among the controls of one container.
    std::vector<const ControlSpec*> specs;
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind != ControlKind::Window) specs.push_back(&row);
    }
    std::stable_sort(specs.begin(), specs.end(), [](const ControlSpec* a, const ControlSpec* b) {
        return a->zOrder < b->zOrder;
    });
    for (const ControlSpec* row : specs) Control(row->id)->raise();
}

void QtWindow::ApplyTabOrder() {
    std::vector<const ControlSpec*> focusable;
    for (const ControlSpec& row : ControlTable()) {
        if (row.tabIndex >= 0) focusable.push_back(&row);
    }
    std::stable_sort(
        focusable.begin(), focusable.end(),
        [](const ControlSpec* a, const ControlSpec* b) { return a->tabIndex < b->tabIndex; });
    for (size_t i = 1; i < focusable.size(); ++i) {
        QWidget::setTabOrder(Control(focusable[i - 1]->id), Control(focusable[i]->id));
    }
    if (!focusable.empty()) Control(focusable.front()->id)->setFocus(Qt::OtherFocusReason);
}

void QtWindow::SetCaption(const ControlId& id, const std::u16string& caption) {
    QWidget* w = Control(id);
    if (!w) return;
    const QString text = CaptionText(caption);
    if (w == this) {
        setWindowTitle(text);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else if (auto* panel = qobject_cast<QtPanel*>(w)) {
        panel->SetCaption(text);
    }
}

void QtWindow::SetBackColor(const ControlId& id, const Color& color) {
    QWidget* w = Control(id);
    if (!w) return;
    const QColor back = ToQColor(color);
    backColors_[id] = back;
    const ControlSpec* row = FindControl(id);
    const QColor fore = row && row->foreColor ? ToQColor(*row->foreColor)
                                              : w->palette().color(QPalette::WindowText);
    if (auto* panel = qobject_cast<QtPanel*>(w)) {
        panel->SetColors(fore, back);
    } else if (qobject_cast<QPushButton*>(w)) {
        w->setStyleSheet(ButtonStyleSheet(fore, back));
    } else if (row && row->seeThrough) {
        // The hints and the foot note sit on the panel and the backdrop.
        w->setAutoFillBackground(false);
    } else {
        PaintBack(w, back);
    }
}

std::optional<QColor> QtWindow::BackColor(const ControlId& id) const {
    auto it = backColors_.find(id);
    if (it == backColors_.end()) return std::nullopt;
    return it->second;
}

void QtWindow::SetValue(const ControlId& id, int16_t value) {
    if (auto* box = qobject_cast<QCheckBox*>(Control(id))) box->setChecked(value != 0);
}

void QtWindow::SetEnabled(const ControlId& id, bool enabled) {
    if (QWidget* w = Control(id)) w->setEnabled(enabled);
}

void QtWindow::SetChosen(const ControlId& id, bool chosen) {
    if (auto* choice = qobject_cast<QtChoiceButton*>(Control(id))) choice->SetChosen(chosen);
}

QRect QtWindow::OuterGeometry() {
    if (isVisible()) return frameGeometry();
    if (!frameBeforeShow_) frameBeforeShow_ = RequestFrameExtents(*this);
    return geometry().marginsAdded(*frameBeforeShow_);
}

void QtWindow::MoveOuterTo(const QPoint& topLeft) {
    // Shown, or never created, Qt places the frame itself. A window created
    // to learn its frame is placed by its client area, inside that frame.
    if (isVisible() || !testAttribute(Qt::WA_WState_Created) || !frameBeforeShow_) {
        move(topLeft);
        return;
    }
    move(topLeft + QPoint(frameBeforeShow_->left(), frameBeforeShow_->top()));
}

void QtWindow::SetWindowEnabled(bool enabled) {
    setEnabled(enabled);
}

float QtWindow::WindowLeft() {
    return Twips(OuterGeometry().x());
}

float QtWindow::WindowTop() {
    return Twips(OuterGeometry().y());
}

void QtWindow::SetWindowLeft(float twips) {
    MoveOuterTo(QPoint(TwipsToPixels(twips), OuterGeometry().y()));
}

void QtWindow::SetWindowTop(float twips) {
    MoveOuterTo(QPoint(OuterGeometry().x(), TwipsToPixels(twips)));
}

float QtWindow::WindowWidth() {
    return Twips(OuterGeometry().width());
}

float QtWindow::WindowHeight() {
    return Twips(OuterGeometry().height());
}

float QtWindow::ScreenWidth() {
    QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? Twips(shown->geometry().width()) : 0.0F;
}

float QtWindow::ScreenHeight() {
    QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    return shown ? Twips(shown->geometry().height()) : 0.0F;
}

void QtWindow::closeEvent(QCloseEvent* event) {
    // The program says whether the window goes (once unloaded, it always
    // does); without one it simply goes.
    if (input_ && !input_->Close()) {
        event->ignore();
        return;
    }
    event->accept();
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!enter || others != Qt::NoModifier || !button || !button->isEnabled()) {
        return QWidget::eventFilter(watched, event);
    }
    // What Space does: a button is pressed, a check box toggles and clicks.
    button->click();
    return true;
}

void QtWindow::Clicked(const ControlId& id) {
    if (input_) input_->Click(id);
}

}  // namespace rivo::qt
