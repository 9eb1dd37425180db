// The window's run, clicks and close, shared by every skin.
#include "app/app_window.h"

namespace rivo {

AppWindow::AppWindow(View& view, Shell& shell) : shell_(shell), form_(view, shell) {}

void AppWindow::Handle(const std::function<void()>& step) {
    // The real shells end the process inside EndProcess; a test's shell
    // throws ProcessExit instead, which ends the handler here.
    try {
        step();
    } catch (const ProcessExit& exit) {
        endedWith_ = exit.status;
        shell_.UnloadWindow();
    }
}

void AppWindow::Load() {
    Handle([this] { form_.RunLoad(); });
}

void AppWindow::Click(const ControlId& id) {
    if (endedWith_) return;
    Handle([this, &id] { form_.RunClick(id); });
}

bool AppWindow::Close() {
    if (form_.Unloaded() || endedWith_) return true;
    // While the change is being written the window is disabled: closing it
    // then would close the connection in the middle of the transaction.
    bool taken = false;
    Handle([this, &taken] { taken = form_.RunUnload(); });
    return taken || endedWith_.has_value();
}

int AppWindow::Run(const std::function<void()>& show, const std::function<void()>& eventLoop) {
    Load();
    if (endedWith_) return *endedWith_;
    show();
    eventLoop();
    return endedWith_.value_or(kExitNormal);
}

}  // namespace rivo
