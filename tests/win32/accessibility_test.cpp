// What the Win32 window tells assistive technology, read in-process through
// Active Accessibility as a screen reader reads it (AccessibleObjectFromWindow,
// then get_accName and get_accState): the choice buttons by their captions
// with their chosen state, kept in step with the clicks; the check boxes as
// their row's choice; the panels and labels by their captions, also after
// the load step changes them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "win32/accessible_object.h"
#include "win32/loaded_window.h"

namespace rivo::win32 {
namespace {

class Win32Accessibility : public ::testing::Test, public test::LoadedWindow {
  protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }

    void Click(const ControlId& id) {
        SendMessageW(H(id), BM_CLICK, 0, 0);
        PumpWaitingMessages(&window_);
    }
};

TEST_F(Win32Accessibility, ChoiceButtonsGiveTheirCaptionAndChosenState) {
    const struct {
        ControlId id;
        const char16_t* caption;
    } choices[] = {{ctl::SSCommand2[1], u"する"},
                   {ctl::SSCommand2[0], u"しない"},
                   {ctl::SSCommand3[1], u"する"},
                   {ctl::SSCommand3[0], u"しない"}};
    for (const auto& c : choices) {
        Accessible a(H(c.id));
        ASSERT_TRUE(a.Valid());
        EXPECT_EQ(a.Name(), c.caption);
        EXPECT_FALSE(a.Checked());
    }

    Click(ctl::SSCommand2[1]);
    EXPECT_TRUE(Accessible(H(ctl::SSCommand2[1])).Checked());
    EXPECT_FALSE(Accessible(H(ctl::SSCommand2[0])).Checked());
    EXPECT_FALSE(Accessible(H(ctl::SSCommand3[1])).Checked());

    // A check box moves the choice too, and the state follows it.
    Click(ctl::Check2[0]);
    EXPECT_FALSE(Accessible(H(ctl::SSCommand2[1])).Checked());
    EXPECT_TRUE(Accessible(H(ctl::SSCommand2[0])).Checked());

    // The check boxes are named as their row's choice.
    EXPECT_EQ(Accessible(H(ctl::Check2[1])).Name(), u"軽減税率取扱　する");
    EXPECT_EQ(Accessible(H(ctl::Check1[0])).Name(), u"通常税率を１０％に　しない");

    // The exit and execute buttons are plain buttons named by their captions.
    EXPECT_EQ(Accessible(H(ctl::SSCommand5)).Name(), u"終了");
    EXPECT_FALSE(Accessible(H(ctl::SSCommand5)).Checked());
    EXPECT_EQ(Accessible(H(ctl::SSCommand4)).Name(), u"実行");
}

TEST_F(Win32Accessibility, PanelsAndLabelsAreNamedByTheirCaptionsAfterTheLoadStep) {
    // The load step filled the settings panels and rewrote the foot note.
    EXPECT_EQ(Accessible(H(ctl::SSPanel7)).Name(), u"通常");
    EXPECT_EQ(Accessible(H(ctl::SSPanel8)).Name(), u"8%");
    EXPECT_EQ(Accessible(H(ctl::SSPanel10)).Name(), u"軽減税率取扱");
    EXPECT_EQ(Accessible(H(ctl::Label5)).Name(), u"軽減税率使用区分変更");
    EXPECT_EQ(Accessible(H(ctl::Label1[2])).Name(),
              u"注意）軽減税率の対象商品は、「店販登録」で軽減税率\r\n"
              u"　　　対象区分の変更を忘れずに行って下さい！");
}

}  // namespace
}  // namespace rivo::win32
