// How a skin builds the window from the control table: geometry and
// containers, drawing order, and what assistive technology reads.
#include "support/window/skin_cases.h"

#include <gtest/gtest.h>

#include "app/control_table.h"
#include "util/text.h"

namespace rivo::test {

namespace {

std::string Name(const ControlId& id) {
    std::string name = ToUtf8(id.name);
    if (id.index != kNoIndex) name += "(" + std::to_string(id.index) + ")";
    return name;
}

// Every control sits in its container at its twips (15 a pixel at 96 dpi).
void EveryControlSitsInItsContainer(SkinProbe& p) {
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind == ControlKind::Window) continue;
        SCOPED_TRACE(Name(row.id));
        EXPECT_EQ(p.Container(row.id), ControlId{row.container});
        EXPECT_EQ(p.Bounds(row.id),
                  (PixelRect{row.left / 15, row.top / 15, row.width / 15, row.height / 15}));
    }
}

// Inside both the exit button and the title strip, the button; inside both
// the backdrop and the foot note, the foot note.
void LaterRowsAreDrawnOverEarlierOnes(SkinProbe& p) {
    EXPECT_EQ(p.TopAt(40, 20), ctl::SSCommand5);
    EXPECT_EQ(p.TopAt(50, 430), ctl::Label1[2]);
}

// Panels and labels are read by their captions, and follow a caption the
// program sets.
void PanelsAndLabelsAreNamedByTheirCaptions(SkinProbe& p) {
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind != ControlKind::Panel && row.kind != ControlKind::Label) continue;
        if (row.caption.empty()) continue;
        EXPECT_EQ(p.AccessibleName(row.id), row.caption) << Name(row.id);
    }
    p.Window().SetCaption(ctl::SSPanel7, u"通常");
    p.Window().SetCaption(ctl::SSPanel8, u"8%");
    EXPECT_EQ(p.AccessibleName(ctl::SSPanel7), u"通常");
    EXPECT_EQ(p.AccessibleName(ctl::SSPanel8), u"8%");
}

// A choice button is read by its caption, checked while it is its row's
// chosen choice.
void ChoiceButtonsAreCheckedWhileChosen(SkinProbe& p) {
    for (const ControlArray& row : {ctl::SSCommand2, ctl::SSCommand3}) {
        EXPECT_EQ(p.AccessibleName(row[1]), u"する");
        EXPECT_EQ(p.AccessibleName(row[0]), u"しない");
        EXPECT_FALSE(p.AccessibleChecked(row[0]));
        EXPECT_FALSE(p.AccessibleChecked(row[1]));
    }
    const ControlId yes = ctl::SSCommand2[1];
    const ControlId no = ctl::SSCommand2[0];
    p.Window().SetChosen(yes, true);
    EXPECT_TRUE(p.AccessibleChecked(yes));
    EXPECT_FALSE(p.AccessibleChecked(no));
    p.Window().SetChosen(yes, false);
    p.Window().SetChosen(no, true);
    EXPECT_FALSE(p.AccessibleChecked(yes));
    EXPECT_TRUE(p.AccessibleChecked(no));
}

// The exit and execute buttons are plain buttons read by their captions.
void PlainButtonsAreNamedByTheirCaptions(SkinProbe& p) {
    EXPECT_EQ(p.AccessibleName(ctl::SSCommand5), u"終了");
    EXPECT_FALSE(p.AccessibleChecked(ctl::SSCommand5));
    EXPECT_EQ(p.AccessibleName(ctl::SSCommand4), u"実行");
}

// A check box shows no caption and is read as its row's choice.
void CheckBoxesAreNamedAsTheirRowsChoice(SkinProbe& p) {
    for (const ControlSpec& row : ControlTable()) {
        if (row.kind != ControlKind::CheckBox) continue;
        ASSERT_FALSE(row.accessibleName.empty());
        EXPECT_EQ(p.AccessibleName(row.id), row.accessibleName) << Name(row.id);
    }
    EXPECT_EQ(p.AccessibleName(ctl::Check2[1]), u"軽減税率取扱　する");
    EXPECT_EQ(p.AccessibleName(ctl::Check1[0]), u"通常税率を１０％に　しない");
}

bool AnyContains(const std::vector<std::u16string>& texts, const std::u16string& part) {
    for (const auto& t : texts) {
        if (t.find(part) != std::u16string::npos) return true;
    }
    return false;
}

// The confirmation is a real yes/no question owned by the window, titled
// as asked, with the system's Japanese captions and the question icon.
void ConfirmationIsAYesNoQuestionOwnedByTheWindow(SkinProbe& p) {
    p.AnswerNextBox(MsgAnswer::No);
    EXPECT_EQ(p.SkinShell().MsgBox(u"変更開始しますか？", MsgButtons::YesNo, MsgIcon::Question,
                                   u"軽減税率使用区分変更"),
              MsgAnswer::No);
    const ShownBox box = p.LastBox();
    ASSERT_TRUE(box.shown);
    EXPECT_TRUE(box.ownedByWindow);
    EXPECT_EQ(box.title, u"軽減税率使用区分変更");
    EXPECT_TRUE(AnyContains(box.texts, u"変更開始しますか？"));
    EXPECT_TRUE(AnyContains(box.texts, u"はい"));
    EXPECT_TRUE(AnyContains(box.texts, u"いいえ"));
    EXPECT_TRUE(box.hasIcon);

    p.AnswerNextBox(MsgAnswer::Yes);
    EXPECT_EQ(p.SkinShell().MsgBox(u"変更開始しますか？", MsgButtons::YesNo, MsgIcon::Question,
                                   u"軽減税率使用区分変更"),
              MsgAnswer::Yes);
}

// A notice of two lines has one OK button and no icon.
void NoticeHasOnlyOkAndNoIcon(SkinProbe& p) {
    p.AnswerNextBox(MsgAnswer::OK);
    EXPECT_EQ(p.SkinShell().MsgBox(u"コルヴェルが見つかりません\r\n終了します", MsgButtons::OK,
                                   MsgIcon::None, u"軽減税率使用区分変更"),
              MsgAnswer::OK);
    const ShownBox box = p.LastBox();
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.title, u"軽減税率使用区分変更");
    EXPECT_TRUE(AnyContains(box.texts, u"コルヴェルが見つかりません"));
    EXPECT_TRUE(AnyContains(box.texts, u"終了します"));
    EXPECT_TRUE(AnyContains(box.texts, u"OK"));
    EXPECT_FALSE(AnyContains(box.texts, u"はい"));
    EXPECT_FALSE(box.hasIcon);
}

}  // namespace

const std::vector<SkinCase>& SkinCases() {
    static const std::vector<SkinCase> cases{
        {"EveryControlSitsInItsContainer", EveryControlSitsInItsContainer},
        {"LaterRowsAreDrawnOverEarlierOnes", LaterRowsAreDrawnOverEarlierOnes},
        {"PanelsAndLabelsAreNamedByTheirCaptions", PanelsAndLabelsAreNamedByTheirCaptions},
        {"ChoiceButtonsAreCheckedWhileChosen", ChoiceButtonsAreCheckedWhileChosen},
        {"PlainButtonsAreNamedByTheirCaptions", PlainButtonsAreNamedByTheirCaptions},
        {"CheckBoxesAreNamedAsTheirRowsChoice", CheckBoxesAreNamedAsTheirRowsChoice},
        {"ConfirmationIsAYesNoQuestionOwnedByTheWindow",
         ConfirmationIsAYesNoQuestionOwnedByTheWindow},
        {"NoticeHasOnlyOkAndNoIcon", NoticeHasOnlyOkAndNoIcon},
    };
    return cases;
}

}  // namespace rivo::test
