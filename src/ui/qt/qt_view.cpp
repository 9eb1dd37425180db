// The view port realized on the Qt window.
#include "ui/qt/qt_view.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/qt/qt_style.h"

namespace rivo::qt {

namespace {

QScreen* ScreenOf(QtWindow& window) {
    QScreen* screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

float Twips(int pixels) {
    return static_cast<float>(PixelsToTwips(pixels));
}

}  // namespace

void QtView::SetCaption(const ControlId& id, const std::u16string& caption) {
    window_.SetCaption(id, caption);
}

void QtView::SetBackColor(const ControlId& id, const Color& color) {
    window_.SetBackColor(id, color);
}

void QtView::SetValue(const ControlId& id, int16_t value) {
    window_.SetValue(id, value);
}

void QtView::SetEnabled(const ControlId& id, bool enabled) {
    window_.SetEnabled(id, enabled);
}

void QtView::SetChosen(const ControlId& id, bool chosen) {
    window_.SetChosen(id, chosen);
}

void QtView::SetWindowEnabled(bool enabled) {
    window_.setEnabled(enabled);
}

// The outer frame counts, as the window system gives it or, before the window
// is first shown, as the window manager says it will be.
float QtView::WindowLeft() {
    return Twips(window_.OuterGeometry().x());
}

float QtView::WindowTop() {
    return Twips(window_.OuterGeometry().y());
}

// A negative position (a screen smaller than the window) is applied as it is.
void QtView::SetWindowLeft(float twips) {
    window_.MoveOuterTo(QPoint(TwipsToPixels(twips), window_.OuterGeometry().y()));
}

void QtView::SetWindowTop(float twips) {
    window_.MoveOuterTo(QPoint(window_.OuterGeometry().x(), TwipsToPixels(twips)));
}

float QtView::WindowWidth() {
    return Twips(window_.OuterGeometry().width());
}

float QtView::WindowHeight() {
    return Twips(window_.OuterGeometry().height());
}

float QtView::ScreenWidth() {
    QScreen* screen = ScreenOf(window_);
    return screen ? Twips(screen->geometry().width()) : 0.0F;
}

float QtView::ScreenHeight() {
    QScreen* screen = ScreenOf(window_);
    return screen ? Twips(screen->geometry().height()) : 0.0F;
}

}  // namespace rivo::qt
