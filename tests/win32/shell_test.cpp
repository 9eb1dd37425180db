// The Win32 shell beyond the checks shared with Qt (skin_cases_test.cpp,
// where real boxes are answered from a WH_CBT hook): each message's
// MessageBoxW style, and the run-time error report on standard error in
// code page 932 with one CR LF per line. (Answers given in advance: the core tests' AnsweredShell.)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/error_output.h"
#include "ui/win32/win32_shell.h"
#include "ui/win32/win32_window.h"

namespace rivo::win32 {
namespace {

class Win32ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Win32Shell::ClearNextAnswers();
        Win32Shell::ClearMessages();
    }
    void TearDown() override { Win32Shell::ClearNextAnswers(); }
};

TEST_F(Win32ShellTest, EachMessageGetsItsButtonsAndIcon) {
    EXPECT_EQ(Win32Shell::BoxStyle(MsgButtons::YesNo, MsgIcon::Question) &
                  (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK),
              static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1));
    EXPECT_EQ(Win32Shell::BoxStyle(MsgButtons::OK, MsgIcon::None) & (MB_TYPEMASK | MB_ICONMASK),
              static_cast<UINT>(MB_OK));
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
