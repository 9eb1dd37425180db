// The Win32 shell: a real MessageBoxW comes up with the message's title,
// text, buttons and icon, in the system's Japanese, and is answered here
// from a WH_CBT hook as a user would answer it (once the box is up). The
// run-time error report on standard error is code page 932 with one CR LF
// per line. (Answers given in advance: the core tests' AnsweredShell.)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/error_output.h"
#include "ui/win32/win32_shell.h"
#include "ui/win32/win32_window.h"

namespace rivo::win32 {
namespace {

std::u16string TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return std::u16string(text, text + wcslen(text));
}

// What the hook saw of the one message box it answered.
struct SeenBox {
    bool seen = false;
    HWND owner = nullptr;
    std::u16string title;
    std::vector<std::u16string> texts;  // of the box's child windows
    bool hasIcon = false;
    int answer = 0;  // the button the hook presses
};

SeenBox* g_box = nullptr;
HHOOK g_hook = nullptr;

BOOL CALLBACK CollectChild(HWND child, LPARAM) {
    // The box's template holds every kind of button; those it does not use
    // stay hidden.
    if (!IsWindowVisible(child)) return TRUE;
    g_box->texts.push_back(TextOf(child));
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    if (_wcsicmp(cls, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        g_box->hasIcon = true;
    }
    return TRUE;
}

HWND g_boxWindow = nullptr;

// Runs from the box's own message loop, once the box is fully set up: reads
// it as the user sees it and presses the answer.
void CALLBACK InspectAndAnswer(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    HWND box = g_boxWindow;
    g_box->owner = GetWindow(box, GW_OWNER);
    g_box->title = TextOf(box);
    EnumChildWindows(box, CollectChild, 0);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(g_box->answer, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, g_box->answer)));
}

LRESULT CALLBACK AnswerBox(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_ACTIVATE && g_box && !g_box->seen) {
        g_box->seen = true;
        g_boxWindow = reinterpret_cast<HWND>(wp);
        SetTimer(nullptr, 0, 10, InspectAndAnswer);
    }
    return CallNextHookEx(g_hook, code, wp, lp);
}

class Win32ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Win32Shell::ClearNextAnswers();
        Win32Shell::ClearMessages();
    }
    void TearDown() override {
        Win32Shell::ClearNextAnswers();
        if (g_hook) UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
        g_box = nullptr;
    }
    void AnswerNextBoxWith(SeenBox& box, int button) {
        box.answer = button;
        g_box = &box;
        g_hook = SetWindowsHookExW(WH_CBT, AnswerBox, nullptr, GetCurrentThreadId());
        ASSERT_NE(g_hook, nullptr);
    }
    static bool AnyContains(const std::vector<std::u16string>& texts, const std::u16string& part) {
        for (const auto& t : texts) {
            if (t.find(part) != std::u16string::npos) return true;
        }
        return false;
    }
};

TEST_F(Win32ShellTest, EachMessageGetsItsButtonsAndIcon) {
    EXPECT_EQ(Win32Shell::BoxStyle(MsgButtons::YesNo, MsgIcon::Question) &
                  (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK),
              static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1));
    EXPECT_EQ(Win32Shell::BoxStyle(MsgButtons::OK, MsgIcon::None) & (MB_TYPEMASK | MB_ICONMASK),
              static_cast<UINT>(MB_OK));
}

TEST_F(Win32ShellTest, ConfirmationIsARealYesNoQuestionOwnedByTheWindow) {
    Win32Window window(96);
    window.Show();
    Win32Shell shell(&window);
    SeenBox seen;
    AnswerNextBoxWith(seen, IDNO);
    EXPECT_EQ(shell.MsgBox(u"変更開始しますか？", MsgButtons::YesNo, MsgIcon::Question,
                           u"軽減税率使用区分変更"),
              MsgAnswer::No);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.owner, window.hwnd);
    EXPECT_EQ(seen.title, u"軽減税率使用区分変更");
    EXPECT_TRUE(AnyContains(seen.texts, u"変更開始しますか？"));
    // The system's own Japanese button captions.
    EXPECT_TRUE(AnyContains(seen.texts, u"はい"));
    EXPECT_TRUE(AnyContains(seen.texts, u"いいえ"));
    EXPECT_TRUE(seen.hasIcon);
    // The window has the focus back where it was.
    EXPECT_TRUE(IsWindowEnabled(window.hwnd));
}

TEST_F(Win32ShellTest, PlainMessageHasOneOkButtonAndNoIcon) {
    Win32Shell shell(nullptr);
    SeenBox seen;
    AnswerNextBoxWith(seen, IDOK);
    EXPECT_EQ(shell.MsgBox(u"コルヴェルが見つかりません\r\n終了します", MsgButtons::OK,
                           MsgIcon::None, u"軽減税率使用区分変更"),
              MsgAnswer::OK);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.title, u"軽減税率使用区分変更");
    EXPECT_TRUE(AnyContains(seen.texts, u"コルヴェルが見つかりません"));
    EXPECT_FALSE(AnyContains(seen.texts, u"はい"));
    EXPECT_FALSE(seen.hasIcon);
}

TEST(Win32ErrorReport, IsCodePage932WithOneCrLfPerLine) {
    const std::string bytes =
        platform::ErrorReportBytes(u"実行時エラー '5':\r\n\r\nプロシージャの呼び出し");
    // 実行時エラー in code page 932, then the lines each ended by one CR LF.
    const std::string expected =
        "\x8e\xc0\x8d\x73\x8e\x9e\x83\x47\x83\x89\x81\x5b '5':\r\n\r\n"
        "\x83\x76\x83\x8d\x83\x56\x81\x5b\x83\x57\x83\x83\x82\xcc\x8c\xc4\x82\xd1\x8f\x6f\x82\xb5"
        "\r\n";
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
    // A lone LF or CR in a description becomes a CR LF as well.
    EXPECT_EQ(platform::ErrorReportBytes(u"a\nb\rc"), "a\r\nb\r\nc\r\n");
}

}  // namespace
}  // namespace rivo::win32
