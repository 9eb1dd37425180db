// The skin checks shared with the Qt window (support/skin_cases.h), on the
// Win32 window at 96 dpi: rectangles from the controls' windows, the drawing
// order from the child window found at a point, names and checked states
// through Active Accessibility as a screen reader reads them.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/skin_cases.h"
#include "ui/win32/win32_window.h"
#include "win32/accessible_object.h"

namespace rivo::win32 {
namespace {

class Win32SkinProbe : public test::SkinProbe {
  public:
    explicit Win32SkinProbe(Win32Window& window) : window_(window) {}

    View& Window() override { return window_; }

    std::optional<ControlId> Container(const ControlId& id) override {
        return IdOf(GetParent(window_.ControlHandle(id)));
    }
    test::PixelRect Bounds(const ControlId& id) override {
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

  private:
    std::optional<ControlId> IdOf(HWND hwnd) const {
        if (hwnd == window_.hwnd) return ctl::frm_RIVO;
        return window_.IdOf(hwnd);
    }

    Win32Window& window_;
};

class Win32SkinCases : public ::testing::TestWithParam<test::SkinCase> {
  protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_P(Win32SkinCases, Run) {
    Win32Window window(96);
    window.Show();
    Win32SkinProbe probe(window);
    GetParam().run(probe);
}

INSTANTIATE_TEST_SUITE_P(Skin, Win32SkinCases, ::testing::ValuesIn(test::SkinCases()),
                         [](const ::testing::TestParamInfo<test::SkinCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace rivo::win32
