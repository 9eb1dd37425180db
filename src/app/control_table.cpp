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

constexpr char16_t kOnWindow[] = u"frm_RIVO";

std::vector<ControlSpec> BuildTable() {
    std::vector<ControlSpec> t;

    {
        ControlSpec c;
        c.id = {kWindowName, kNoIndex};
        c.kind = ControlKind::Window;
        c.container = u"";
        c.width = 11880;
        c.height = 8355;
        c.caption = kAppTitle;
        c.foreColor = kWindowText;
        c.backColor = Rgb(0, 128, 128);
        c.font = FontSpec{u"ＭＳ ゴシック", 18.0, true, false, 128};
        t.push_back(std::move(c));
    }

    // Directly on the window, in drawing order: the exit button lies over
    // the left end of the title strip, the foot note over the backdrop.
    {
        ControlSpec c;
        c.id = {u"Label5", kNoIndex};
        c.kind = ControlKind::Label;
        c.container = kOnWindow;
        c.left = 330;
        c.top = 90;
        c.width = 11385;
        c.height = 675;
        c.caption = kAppTitle;
        c.foreColor = kHighlightText;
        c.backColor = Rgb(0, 0, 255);
        c.font = FontSpec{u"ＭＳ ゴシック", 27.75, false, true, 128};
        // The exit button covers its left end; the title sits clear of it.
        c.centred = true;
        t.push_back(std::move(c));
    }
    {
        ControlSpec c;
        c.id = {u"SSCommand5", kNoIndex};
        c.kind = ControlKind::PushButton;
        c.container = kOnWindow;
        c.left = 150;
        c.top = 90;
        c.width = 1395;
        c.height = 705;
        c.caption = u"終了";
        c.foreColor = kButtonText;
        c.backColor = Rgb(192, 192, 255);
        c.font = kButtonFont;
        c.tabIndex = 0;
        t.push_back(std::move(c));
    }
    {
        ControlSpec c;
        c.id = {u"Label6", kNoIndex};
        c.kind = ControlKind::Label;
        c.container = kOnWindow;
        c.left = 150;
        c.top = 810;
        c.width = 11565;
        c.height = 6675;
        c.caption = u"";
        c.backColor = kCyan;
        t.push_back(std::move(c));
    }

    // The current-settings table: heading row on top, value row below.
    {
        ControlSpec c;
        c.id = {u"SSPanel1", kNoIndex};
        c.kind = ControlKind::Panel;
        c.container = kOnWindow;
        c.left = 330;
        c.top = 1200;
        c.width = 9765;
        c.height = 1395;
        c.caption = u"";
        c.foreColor = kButtonText;
        c.backColor = kCyan;
        t.push_back(std::move(c));
    }
    struct Cell {
        const char16_t* name;
        int32_t left, top, width, height;
        const char16_t* caption;
        bool heading;
    };
    const Cell cells[] = {
        {u"SSPanel3", 120, 120, 3015, 1125, u"現在のレジ設定", true},
        {u"SSPanel4", 3150, 120, 2805, 555, u"消費税取扱区分", true},
        {u"SSPanel5", 5970, 120, 1665, 555, u"通常税率", true},
        {u"SSPanel6", 7650, 120, 1665, 555, u"軽減税率", true},
        {u"SSPanel7", 3150, 690, 2805, 555, u"消費税取扱区分", false},
        {u"SSPanel8", 5970, 690, 1665, 555, u"通常税率", false},
        {u"SSPanel9", 7650, 690, 1665, 555, u"軽減税率", false},
    };
    for (const Cell& cell : cells) {
        ControlSpec c;
        c.id = {cell.name, kNoIndex};
        c.kind = ControlKind::Panel;
        c.container = u"SSPanel1";
        c.left = cell.left;
        c.top = cell.top;
        c.width = cell.width;
        c.height = cell.height;
        c.caption = cell.caption;
        c.foreColor = cell.heading ? kWhite : kButtonText;
        c.backColor = cell.heading ? kHighlight : kWhite;
        t.push_back(std::move(c));
    }

    // The two selector rows: "する" (index 1) left, "しない" (index 0) right,
    // each with its check box just right of it and a hint underneath.
    {
        ControlSpec c;
        c.id = {u"SSPanel2", kNoIndex};
        c.kind = ControlKind::Panel;
        c.container = kOnWindow;
        c.left = 330;
        c.top = 3090;
        c.width = 9765;
        c.height = 2955;
        c.caption = u"";
        c.foreColor = kButtonText;
        c.backColor = kCyan;
        t.push_back(std::move(c));
    }
    struct Row {
        const char16_t* panel;
        const char16_t* caption;
        const char16_t* button;
        const char16_t* check;
        int32_t top;
        int16_t hintIndex;
        int32_t hintLeft;
        int32_t hintTop;
        int16_t firstTab;
    };
    const Row rows[] = {
        {u"SSPanel10", u"軽減税率取扱", u"SSCommand2", u"Check2", 240, 0, 4770, 1230, 2},
        {u"SSPanel11", u"通常税率を１０％に", u"SSCommand3", u"Check1", 1590, 1, 4740, 2580, 6},
    };
    for (const Row& r : rows) {
        {
            ControlSpec c;
            c.id = {r.panel, kNoIndex};
            c.kind = ControlKind::Panel;
            c.container = u"SSPanel2";
            c.left = 150;
            c.top = r.top;
            c.width = 4305;
            c.height = 885;
            c.caption = r.caption;
            c.foreColor = kWindowText;
            c.backColor = kGreen;
            t.push_back(std::move(c));
        }
        // Focus order runs "しない" then "する": element 0 before element 1.
        for (int16_t index : {int16_t{1}, int16_t{0}}) {
            const int32_t left = index == 1 ? 4770 : 6660;
            const int16_t tab = static_cast<int16_t>(r.firstTab + (index == 0 ? 0 : 2));
            {
                ControlSpec c;
                c.id = {r.button, index};
                c.kind = ControlKind::PushButton;
                c.container = u"SSPanel2";
                c.left = left;
                c.top = r.top;
                c.width = 1365;
                c.height = 885;
                c.caption = index == 1 ? u"する" : u"しない";
                c.foreColor = kButtonText;
                c.backColor = kChoiceInitial;
                c.font = kButtonFont;
                c.tabIndex = tab;
                c.choice = true;
                t.push_back(std::move(c));
            }
            {
                ControlSpec c;
                c.id = {r.check, index};
                c.kind = ControlKind::CheckBox;
                c.container = u"SSPanel2";
                c.left = left + 1500;
                c.top = r.top + 240;
                c.width = 195;
                c.height = 360;
                c.caption = u"Check1";
                // The box shows no caption; it is read out as its row's
                // choice.
                c.accessibleName =
                    std::u16string(r.caption) + u"　" + (index == 1 ? u"する" : u"しない");
                c.backColor = kCyan;
                c.value = 0;
                c.tabIndex = static_cast<int16_t>(tab + 1);
                t.push_back(std::move(c));
            }
        }
        {
            ControlSpec c;
            c.id = {u"Label1", r.hintIndex};
            c.kind = ControlKind::Label;
            c.container = u"SSPanel2";
            c.left = r.hintLeft;
            c.top = r.hintTop;
            c.width = 3495;
            c.height = 315;
            c.caption = u"※いずれかを選択する";
            c.foreColor = kWindowText;
            c.backColor = kWindowBack;
            c.seeThrough = true;
            c.font = kHintFont;
            t.push_back(std::move(c));
        }
    }

    {
        ControlSpec c;
        c.id = {u"SSCommand4", kNoIndex};
        c.kind = ControlKind::PushButton;
        c.container = kOnWindow;
        c.left = 10290;
        c.top = 4080;
        c.width = 1335;
        c.height = 1455;
        c.caption = u"実行";
        c.foreColor = kButtonText;
        c.backColor = Rgb(255, 128, 255);
        c.font = kButtonFont;
        c.enabled = false;
        c.tabIndex = 1;
        t.push_back(std::move(c));
    }
    {
        ControlSpec c;
        c.id = {u"Label1", 2};
        c.kind = ControlKind::Label;
        c.container = kOnWindow;
        c.left = 510;
        c.top = 6330;
        c.width = 9645;
        c.height = 615;
        c.caption =
            u"注意）軽減税率の対象商品は、「店販登録」で軽減税率対象区分の変更を忘れずに"
            u"行って下さい！";
        c.foreColor = Rgb(255, 0, 0);
        c.backColor = kWindowBack;
        c.seeThrough = true;
        c.font = kHintFont;
        t.push_back(std::move(c));
    }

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
