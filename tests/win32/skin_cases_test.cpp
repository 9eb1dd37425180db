// The skin checks shared with the Qt window (support/window/skin_cases.h), on the
// Win32 window at 96 dpi: rectangles from the controls' windows, the drawing
// order from the child window found at a point, names and checked states
// through Active Accessibility as a screen reader reads them, real message
// boxes answered from a WH_CBT hook once they are up.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/window/skin_cases.h"
#include "ui/win32/win32_shell.h"
#include "ui/win32/win32_window.h"
#include "win32/accessible_object.h"
#include "win32/message_box_hook.h"

namespace rivo::win32 {
namespace {

class Win32SkinProbe : public rivo::test::SkinProbe {
  public:
    explicit Win32SkinProbe(Win32Window& window) : window_(window), shell_(&window) {}
    ~Win32SkinProbe() override { win32::test::Unhook(); }

    View& Window() override { return window_; }

    std::optional<ControlId> Container(const ControlId& id) override {
        return IdOf(GetParent(window_.ControlHandle(id)));
    }
    rivo::test::PixelRect Bounds(const ControlId& id) override {
        const RECT r = window_.Control(id)->Bounds();
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    std::optional<ControlId> TopAt(int x, int y) override {
        return IdOf(ChildWindowFromPointEx(window_.hwnd, POINT{x, y}, CWP_SKIPINVISIBLE));
    }
    std::u16string AccessibleName(const ControlId& id) override {
        return Accessible(window_.ControlHandle(id)).Name();
    }
    bool AccessibleChecked(const ControlId& id) override {
        return Accessible(window_.ControlHandle(id)).Checked();
    }

    Shell& SkinShell() override { return shell_; }
    void AnswerNextBox(MsgAnswer answer) override {
        ASSERT_TRUE(win32::test::AnswerNextBoxWith(seen_, static_cast<int>(answer)));
    }
    rivo::test::ShownBox LastBox() override {
        return {seen_.seen, seen_.owner == window_.hwnd, seen_.title, seen_.texts, seen_.hasIcon};
    }

  private:
    std::optional<ControlId> IdOf(HWND hwnd) const {
        if (hwnd == window_.hwnd) return ctl::frm_RIVO;
        return window_.IdOf(hwnd);
    }

    Win32Window& window_;
    Win32Shell shell_;
    win32::test::box_hook::SeenBox seen_;
};

class Win32SkinCases : public ::testing::TestWithParam<rivo::test::SkinCase> {
  protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }
    void SetUp() override { Win32Shell::ClearNextAnswers(); }
    void TearDown() override { Win32Shell::ClearNextAnswers(); }
};

TEST_P(Win32SkinCases, Run) {
    Win32Window window(96);
    window.Show();
    Win32SkinProbe probe(window);
    GetParam().run(probe);
}

INSTANTIATE_TEST_SUITE_P(Skin, Win32SkinCases, ::testing::ValuesIn(rivo::test::SkinCases()),
                         [](const ::testing::TestParamInfo<rivo::test::SkinCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace rivo::win32
