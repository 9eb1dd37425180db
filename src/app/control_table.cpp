// The window's controls, as laid out for the tax-setting change.
#include "app/control_table.h"

#include "app/selector_colors.h"

namespace rivo {

namespace {

constexpr Color kButtonText = Sys(SystemColor::ButtonText);
constexpr Color kWindowText = Sys(SystemColor::WindowText);
constexpr Color kWindowBack = Sys(SystemColor::WindowBackground);
constexpr Color kHighlight = Sys(SystemColor::Highlight);
constexpr Color kHighlightText = Sys(SystemColor::HighlightText);

constexpr Color kCyan = Rgb(192, 255, 255);
constexpr Color kGreen = Rgb(192, 255, 192);
constexpr Color kWhite = Rgb(255, 255, 255);

const FontSpec kButtonFont{u"ＭＳ ゴシック", 18.0, false, false, 128};
const FontSpec kHintFont{u"ＭＳ ゴシック", 14.25, true, false, 128};

constexpr auto Window = ControlKind::Window;
constexpr auto Label = ControlKind::Label;
constexpr auto PushButton = ControlKind::PushButton;
constexpr auto CheckBox = ControlKind::CheckBox;
constexpr auto Panel = ControlKind::Panel;

// The containers, by name.
const std::u16string kOnWindow = kWindowName;
const std::u16string kInTable = ctl::SSPanel1.name;
const std::u16string kInSelectors = ctl::SSPanel2.name;

constexpr char16_t kHint[] = u"※いずれかを選択する";

// The window, then each container before the controls inside it, in the
// order they are drawn: a later row is drawn over an earlier one. Positions
// and sizes in twips, in the container's client area.
// clang-format off
std::vector<ControlSpec> Rows() {
    return {
        {.id = ctl::frm_RIVO, .kind = Window, .width = 11880, .height = 8355, .caption = kAppTitle,
         .foreColor = kWindowText, .backColor = Rgb(0, 128, 128),
         .font = FontSpec{u"ＭＳ ゴシック", 18.0, true, false, 128}},

        // The title strip, centred clear of the exit button that lies over
        // its left end; the backdrop under the tables.
        {.id = ctl::Label5, .kind = Label, .container = kOnWindow, .left = 330, .top = 90,
         .width = 11385, .height = 675, .caption = kAppTitle, .foreColor = kHighlightText,
         .backColor = Rgb(0, 0, 255), .font = FontSpec{u"ＭＳ ゴシック", 27.75, false, true, 128},
         .centred = true},
        {.id = ctl::SSCommand5, .kind = PushButton, .container = kOnWindow, .left = 150, .top = 90,
         .width = 1395, .height = 705, .caption = u"終了", .foreColor = kButtonText,
         .backColor = Rgb(192, 192, 255), .font = kButtonFont, .tabIndex = 0},
        {.id = ctl::Label6, .kind = Label, .container = kOnWindow, .left = 150, .top = 810,
         .width = 11565, .height = 6675, .backColor = kCyan},

        // The current-settings table: heading row on top, value row below.
        {.id = ctl::SSPanel1, .kind = Panel, .container = kOnWindow, .left = 330, .top = 1200,
         .width = 9765, .height = 1395, .foreColor = kButtonText, .backColor = kCyan},
        {.id = ctl::SSPanel3, .kind = Panel, .container = kInTable, .left = 120, .top = 120,
         .width = 3015, .height = 1125, .caption = u"現在のレジ設定", .foreColor = kWhite,
         .backColor = kHighlight},
        {.id = ctl::SSPanel4, .kind = Panel, .container = kInTable, .left = 3150, .top = 120,
         .width = 2805, .height = 555, .caption = u"消費税取扱区分", .foreColor = kWhite,
         .backColor = kHighlight},
        {.id = ctl::SSPanel5, .kind = Panel, .container = kInTable, .left = 5970, .top = 120,
         .width = 1665, .height = 555, .caption = u"通常税率", .foreColor = kWhite,
         .backColor = kHighlight},
        {.id = ctl::SSPanel6, .kind = Panel, .container = kInTable, .left = 7650, .top = 120,
         .width = 1665, .height = 555, .caption = u"軽減税率", .foreColor = kWhite,
         .backColor = kHighlight},
        {.id = ctl::SSPanel7, .kind = Panel, .container = kInTable, .left = 3150, .top = 690,
         .width = 2805, .height = 555, .caption = u"消費税取扱区分", .foreColor = kButtonText,
         .backColor = kWhite},
        {.id = ctl::SSPanel8, .kind = Panel, .container = kInTable, .left = 5970, .top = 690,
         .width = 1665, .height = 555, .caption = u"通常税率", .foreColor = kButtonText,
         .backColor = kWhite},
        {.id = ctl::SSPanel9, .kind = Panel, .container = kInTable, .left = 7650, .top = 690,
         .width = 1665, .height = 555, .caption = u"軽減税率", .foreColor = kButtonText,
         .backColor = kWhite},

        // The two selector rows: "する" (index 1) left, "しない" (index 0)
        // right, each with its check box just right of it (the box shows no
        // caption and is read out as its row's choice) and a hint
        // underneath. Focus runs "しない" before "する" in each row.
        {.id = ctl::SSPanel2, .kind = Panel, .container = kOnWindow, .left = 330, .top = 3090,
         .width = 9765, .height = 2955, .foreColor = kButtonText, .backColor = kCyan},

        {.id = ctl::SSPanel10, .kind = Panel, .container = kInSelectors, .left = 150, .top = 240,
         .width = 4305, .height = 885, .caption = u"軽減税率取扱", .foreColor = kWindowText,
         .backColor = kGreen},
        {.id = ctl::SSCommand2[1], .kind = PushButton, .container = kInSelectors, .left = 4770,
         .top = 240, .width = 1365, .height = 885, .caption = u"する", .foreColor = kButtonText,
         .backColor = kChoiceInitial, .font = kButtonFont, .tabIndex = 4, .choice = true},
        {.id = ctl::Check2[1], .kind = CheckBox, .container = kInSelectors, .left = 6270,
         .top = 480, .width = 195, .height = 360, .caption = u"Check1", .backColor = kCyan,
         .tabIndex = 5, .accessibleName = u"軽減税率取扱　する"},
        {.id = ctl::SSCommand2[0], .kind = PushButton, .container = kInSelectors, .left = 6660,
         .top = 240, .width = 1365, .height = 885, .caption = u"しない", .foreColor = kButtonText,
         .backColor = kChoiceInitial, .font = kButtonFont, .tabIndex = 2, .choice = true},
        {.id = ctl::Check2[0], .kind = CheckBox, .container = kInSelectors, .left = 8160,
         .top = 480, .width = 195, .height = 360, .caption = u"Check1", .backColor = kCyan,
         .tabIndex = 3, .accessibleName = u"軽減税率取扱　しない"},
        {.id = ctl::Label1[0], .kind = Label, .container = kInSelectors, .left = 4770, .top = 1230,
         .width = 3495, .height = 315, .caption = kHint, .foreColor = kWindowText,
         .backColor = kWindowBack, .font = kHintFont, .seeThrough = true},

        {.id = ctl::SSPanel11, .kind = Panel, .container = kInSelectors, .left = 150, .top = 1590,
         .width = 4305, .height = 885, .caption = u"通常税率を１０％に", .foreColor = kWindowText,
         .backColor = kGreen},
        {.id = ctl::SSCommand3[1], .kind = PushButton, .container = kInSelectors, .left = 4770,
         .top = 1590, .width = 1365, .height = 885, .caption = u"する", .foreColor = kButtonText,
         .backColor = kChoiceInitial, .font = kButtonFont, .tabIndex = 8, .choice = true},
        {.id = ctl::Check1[1], .kind = CheckBox, .container = kInSelectors, .left = 6270,
         .top = 1830, .width = 195, .height = 360, .caption = u"Check1", .backColor = kCyan,
         .tabIndex = 9, .accessibleName = u"通常税率を１０％に　する"},
        {.id = ctl::SSCommand3[0], .kind = PushButton, .container = kInSelectors, .left = 6660,
         .top = 1590, .width = 1365, .height = 885, .caption = u"しない", .foreColor = kButtonText,
         .backColor = kChoiceInitial, .font = kButtonFont, .tabIndex = 6, .choice = true},
        {.id = ctl::Check1[0], .kind = CheckBox, .container = kInSelectors, .left = 8160,
         .top = 1830, .width = 195, .height = 360, .caption = u"Check1", .backColor = kCyan,
         .tabIndex = 7, .accessibleName = u"通常税率を１０％に　しない"},
        {.id = ctl::Label1[1], .kind = Label, .container = kInSelectors, .left = 4740, .top = 2580,
         .width = 3495, .height = 315, .caption = kHint, .foreColor = kWindowText,
         .backColor = kWindowBack, .font = kHintFont, .seeThrough = true},

        // The execute button right of the selectors (usable once both rows
        // are answered), and the foot note over the backdrop.
        {.id = ctl::SSCommand4, .kind = PushButton, .container = kOnWindow, .left = 10290,
         .top = 4080, .width = 1335, .height = 1455, .caption = u"実行", .foreColor = kButtonText,
         .backColor = Rgb(255, 128, 255), .font = kButtonFont, .enabled = false, .tabIndex = 1},
        {.id = ctl::Label1[2], .kind = Label, .container = kOnWindow, .left = 510, .top = 6330,
         .width = 9645, .height = 615,
         .caption = u"注意）軽減税率の対象商品は、「店販登録」で軽減税率対象区分の変更を忘れずに" u"行って下さい！",
         .foreColor = Rgb(255, 0, 0), .backColor = kWindowBack, .font = kHintFont,
         .seeThrough = true},
    };
}
// clang-format on

std::vector<ControlSpec> BuildTable() {
    std::vector<ControlSpec> t = Rows();
    // Drawing order: the order of listing among the controls of a container.
    for (size_t i = 0; i < t.size(); ++i) {
        int16_t z = 0;
        for (size_t j = 0; j < i; ++j) {
            if (t[j].container == t[i].container) ++z;
        }
        t[i].zOrder = z;
    }
    return t;
}

}  // namespace

const std::vector<ControlSpec>& ControlTable() {
    static const std::vector<ControlSpec> table = BuildTable();
    return table;
}

const ControlSpec* FindControl(const ControlId& id) {
    for (const ControlSpec& c : ControlTable()) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

}  // namespace rivo
