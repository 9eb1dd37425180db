// Clicks on the real Win32 controls (BM_CLICK, as a user's click arrives)
// reach frm_RIVO's handlers: the selector buttons and check boxes move
// TaxOption, repaint the buttons and tick the boxes, the execute button
// becomes usable once both rows are chosen and runs the change with its
// message boxes answered in advance; the exit button and closing the window
// unload it. The window runs loaded on a demo store on drive C. The shell
// is the real one except that the end of the process is reported to the
// test instead of ending it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "app/frm_rivo.h"
#include "support/drive_c.h"
#include "support/sqlite_file.h"
#include "tax/tax_globals.h"
#include "ui/win32/win32_shell.h"
#include "ui/win32/win32_view.h"
#include "ui/win32/win32_window.h"
#include "win32/win32_store.h"

namespace rivo::win32 {
namespace {

const COLORREF kInitial = RGB(192, 255, 192);
const COLORREF kCleared = RGB(206, 255, 206);
const COLORREF kSelected = RGB(156, 207, 255);

class EndReportingShell : public Win32Shell {
  public:
    using Win32Shell::Win32Shell;
    [[noreturn]] void EndProcess(int status) override { throw ProcessExit{status}; }
};

class Win32WindowClicks : public ::testing::Test {
  protected:
    void SetUp() override {
        Win32Shell::ClearNextAnswers();
        Win32Shell::ClearMessages();
        test::InstallDemoStore(drive_);
        window_.SetHandlers({
            [this](const ControlId& id) { form_.RunClick(id); },
            [this] { return form_.RunUnload(); },
        });
        form_.RunLoad();
        window_.Show();
    }
    void TearDown() override { Win32Shell::ClearNextAnswers(); }

    HWND H(const char16_t* name, int16_t index = kNoIndex) {
        HWND h = window_.ControlHandle({name, index});
        EXPECT_NE(h, nullptr);
        return h;
    }
    void Click(const char16_t* name, int16_t index = kNoIndex) {
        SendMessageW(H(name, index), BM_CLICK, 0, 0);
        PumpWaitingMessages(&window_);
    }
    bool Ticked(const char16_t* name, int16_t index) {
        return SendMessageW(H(name, index), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // The colour painted just inside the button's bevel (clear of the focus
    // rectangle, four pixels in).
    COLORREF Painted(const char16_t* name, int16_t index) {
        HWND h = H(name, index);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT r;
        GetClientRect(h, &r);
        HDC dc = GetDC(h);
        const COLORREF c = GetPixel(dc, 3, r.bottom - 4);
        ReleaseDC(h, dc);
        return c;
    }
    // How many pixels inside the control's bevel have `color` (copied at
    // once into a bitmap of our own: pixel by pixel from the screen is slow).
    int PixelsOf(HWND h, COLORREF color) {
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        RECT r;
        GetClientRect(h, &r);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = r.right;
        info.bmiHeader.biHeight = -r.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC screen = GetDC(h);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, r.right, r.bottom, screen, 0, 0, SRCCOPY);
        GdiFlush();
        const auto* pixel = static_cast<const uint32_t*>(bits);
        // 0x00RRGGBB in the bitmap against COLORREF's 0x00BBGGRR.
        const uint32_t wanted =
            (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        // Inside the bevel only: its shadow may be the same grey as the text.
        int count = 0;
        for (LONG y = 3; y < r.bottom - 3; ++y) {
            for (LONG x = 3; x < r.right - 3; ++x) {
                count += (pixel[y * r.right + x] & 0xFFFFFF) == wanted ? 1 : 0;
            }
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(h, screen);
        return count;
    }
    std::string StoreRow() {
        return rivo::test::QuerySqliteFile(
            drive_.Path("MSSQL/POS01/MSTORI.db"),
            "SELECT TaxRFlg || ',' || TaxRituR || ',' || TaxRitu || ',' ||"
            " IFNULL(DenTeseOkDate, 'NULL') || ',' || SaisyuKosinDate || ',' || SaisyuKosinFlg"
            " FROM MTMISE WHERE MiseID = 12");
    }

    rivo::test::TempDriveC drive_;
    Win32Window window_{96};
    Win32View view_{window_};
    EndReportingShell shell_{&window_};
    frm_RIVO form_{view_, shell_};
};

TEST_F(Win32WindowClicks, LoadedWindowShowsTheStoreAndNoChoice) {
    EXPECT_EQ(window_.Control({u"SSPanel7", kNoIndex})->Text(), u"通常");
    EXPECT_EQ(window_.Control({u"SSPanel8", kNoIndex})->Text(), u"8%");
    EXPECT_EQ(window_.Control({u"SSPanel9", kNoIndex})->Text(), u"8%");
    EXPECT_EQ(window_.Control({u"Label1", 2})->Text(),
              u"注意）軽減税率の対象商品は、「店販登録」で軽減税率\r\n"
              u"　　　対象区分の変更を忘れずに行って下さい！");
    EXPECT_EQ(window_.ShownBackColor({u"Label5", kNoIndex}), RGB(0, 134, 189));
    for (int16_t k : {0, 1}) {
        EXPECT_EQ(Painted(u"SSCommand2", k), kInitial);
        EXPECT_EQ(Painted(u"SSCommand3", k), kInitial);
        EXPECT_FALSE(Ticked(u"Check1", k));
        EXPECT_FALSE(Ticked(u"Check2", k));
    }
    EXPECT_FALSE(IsWindowEnabled(H(u"SSCommand4")));
    EXPECT_EQ(GetFocus(), H(u"SSCommand5"));
    // The foot note is painted on the light-cyan backdrop.
    HWND note = H(u"Label1", 2);
    RECT r;
    GetClientRect(note, &r);
    HDC dc = GetDC(note);
    EXPECT_EQ(GetPixel(dc, r.right - 2, r.bottom - 2), RGB(192, 255, 255));
    ReleaseDC(note, dc);
    EXPECT_TRUE(Win32Shell::Messages().empty());

    // Centred on the screen by the load step.
    RECT frame;
    GetWindowRect(window_.hwnd, &frame);
    EXPECT_NEAR(frame.left, (GetSystemMetrics(SM_CXSCREEN) - (frame.right - frame.left)) / 2.0,
                1.0);
    EXPECT_NEAR(frame.top, (GetSystemMetrics(SM_CYSCREEN) - (frame.bottom - frame.top)) / 2.0, 1.0);
}

TEST_F(Win32WindowClicks, ButtonsRecordTheChoiceAndBothRowsEnableExecute) {
    Click(u"SSCommand2", 1);
    EXPECT_EQ(TaxOption.ReducedRate, 1);
    EXPECT_EQ(Painted(u"SSCommand2", 1), kSelected);
    EXPECT_EQ(Painted(u"SSCommand2", 0), kCleared);
    EXPECT_TRUE(Ticked(u"Check2", 1));
    EXPECT_FALSE(Ticked(u"Check2", 0));
    EXPECT_EQ(Painted(u"SSCommand3", 0), kInitial);
    EXPECT_FALSE(IsWindowEnabled(H(u"SSCommand4")));

    // The disabled execute button's caption is drawn grey, in the button
    // text colour once it is usable.
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(PixelsOf(H(u"SSCommand4"), grey), 0);
    EXPECT_EQ(PixelsOf(H(u"SSCommand4"), text), 0);

    Click(u"SSCommand3", 0);
    EXPECT_EQ(TaxOption.StandardRate10, 0);
    EXPECT_EQ(Painted(u"SSCommand3", 0), kSelected);
    EXPECT_EQ(Painted(u"SSCommand3", 1), kCleared);
    EXPECT_TRUE(Ticked(u"Check1", 0));
    EXPECT_TRUE(IsWindowEnabled(H(u"SSCommand4")));
    EXPECT_EQ(PixelsOf(H(u"SSCommand4"), grey), 0);
    EXPECT_GT(PixelsOf(H(u"SSCommand4"), text), 0);

    // Changing a row's mind moves the tick and the colour with it.
    Click(u"SSCommand2", 0);
    EXPECT_EQ(TaxOption.ReducedRate, 0);
    EXPECT_EQ(Painted(u"SSCommand2", 0), kSelected);
    EXPECT_EQ(Painted(u"SSCommand2", 1), kCleared);
    EXPECT_TRUE(Ticked(u"Check2", 0));
    EXPECT_FALSE(Ticked(u"Check2", 1));
}

TEST_F(Win32WindowClicks, CheckBoxesActLikeTheirButtonsAndNeverUntickARow) {
    Click(u"Check1", 1);
    EXPECT_EQ(TaxOption.StandardRate10, 1);
    EXPECT_TRUE(Ticked(u"Check1", 1));
    EXPECT_FALSE(Ticked(u"Check1", 0));
    EXPECT_EQ(Painted(u"SSCommand3", 1), kSelected);

    // The ticked box clicked again stays ticked and nothing changes.
    Click(u"Check1", 1);
    EXPECT_EQ(TaxOption.StandardRate10, 1);
    EXPECT_TRUE(Ticked(u"Check1", 1));
    EXPECT_FALSE(Ticked(u"Check1", 0));
    EXPECT_FALSE(IsWindowEnabled(H(u"SSCommand4")));

    Click(u"Check2", 0);
    EXPECT_EQ(TaxOption.ReducedRate, 0);
    EXPECT_TRUE(IsWindowEnabled(H(u"SSCommand4")));
    for (const char16_t* box : {u"Check1", u"Check2"}) {
        for (int16_t k : {0, 1}) EXPECT_EQ(Ticked(box, k), form_.State({box, k}).value == 1);
    }
}

TEST_F(Win32WindowClicks, DisabledExecuteTakesNoClick) {
    Click(u"SSCommand4");
    EXPECT_TRUE(Win32Shell::Messages().empty());
    EXPECT_FALSE(window_.EndedWith());
}

TEST_F(Win32WindowClicks, ExecuteAnsweredNoChangesNothing) {
    const std::string before = StoreRow();
    Click(u"SSCommand2", 1);
    Click(u"SSCommand3", 1);
    Win32Shell::SetNextAnswer(MsgAnswer::No);
    Click(u"SSCommand4");
    ASSERT_EQ(Win32Shell::Messages().size(), 1U);
    EXPECT_EQ(Win32Shell::Messages()[0].text, u"変更開始しますか？");
    EXPECT_EQ(Win32Shell::Messages()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Win32Shell::Messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(Win32Shell::Messages()[0].title, u"軽減税率使用区分変更");
    EXPECT_TRUE(IsWindowVisible(window_.hwnd));
    EXPECT_TRUE(IsWindowEnabled(window_.hwnd));
    EXPECT_FALSE(window_.EndedWith());
    EXPECT_EQ(StoreRow(), before);
}

TEST_F(Win32WindowClicks, ExecuteAnsweredYesWritesTheStoreRowAndEndsNormally) {
    Click(u"SSCommand2", 1);
    Click(u"SSCommand3", 1);
    Win32Shell::SetNextAnswer(MsgAnswer::Yes);
    Win32Shell::SetNextAnswer(MsgAnswer::OK);
    Click(u"SSCommand4");
    ASSERT_EQ(Win32Shell::Messages().size(), 2U);
    EXPECT_EQ(Win32Shell::Messages()[1].text, u"終了しました");
    EXPECT_EQ(window_.EndedWith(), std::optional<int>(kExitNormal));
    EXPECT_FALSE(IsWindowVisible(window_.hwnd));
    EXPECT_EQ(StoreRow(), "1,8,10,2019/10/01,2019/10/01,2");
}

TEST_F(Win32WindowClicks, ExitButtonUnloadsAndEndsNormally) {
    Click(u"SSCommand5");
    EXPECT_EQ(window_.EndedWith(), std::optional<int>(kExitNormal));
    EXPECT_TRUE(form_.Unloaded());
    EXPECT_FALSE(IsWindowVisible(window_.hwnd));
}

TEST_F(Win32WindowClicks, ClosingTheWindowRunsTheUnloadStep) {
    SendMessageW(window_.hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(form_.Unloaded());
    EXPECT_TRUE(window_.Unloaded());
    EXPECT_FALSE(IsWindow(window_.hwnd));
    EXPECT_FALSE(window_.EndedWith());
}

TEST_F(Win32WindowClicks, ClosingIsRefusedWhileTheWindowIsDisabled) {
    view_.SetWindowEnabled(false);
    SendMessageW(window_.hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(form_.Unloaded());
    EXPECT_TRUE(IsWindow(window_.hwnd));
    view_.SetWindowEnabled(true);
}

}  // namespace
}  // namespace rivo::win32
