// The Win32 window as the tests drive it: loaded on the demo store on drive
// C and shown, with the one scripted shell in front of Win32Shell and the
// program (AppWindow) behind it.
#pragma once

#include "app/app_window.h"
#include "support/platform/drive_c.h"
#include "support/window/scripted_shell.h"
#include "ui/win32/win32_shell.h"
#include "ui/win32/win32_window.h"
#include "win32/win32_store.h"

namespace rivo::win32::test {

class LoadedWindow {
  protected:
    LoadedWindow() {
        InstallDemoStore(drive_);
        window_.SetInput(&app_);
        app_.Load();
        window_.Show();
    }

    HWND H(const ControlId& id) const { return window_.ControlHandle(id); }

    rivo::test::TempDriveC drive_;
    Win32Window window_{96};
    Win32Shell skinShell_{&window_};
    rivo::test::ScriptedShell shell_{&skinShell_};
    AppWindow app_{window_, shell_};
};

}  // namespace rivo::win32::test
