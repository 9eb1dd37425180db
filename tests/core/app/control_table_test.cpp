// The window's layout table: the window, the controls the handlers address,
// the focus order and the overlaps that must resolve as drawn.
#include "app/control_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace rivo {
namespace {

const ControlSpec& Get(const ControlId& id) {
    const ControlSpec* c = FindControl(id);
    EXPECT_NE(c, nullptr);
    static ControlSpec none;
    return c ? *c : none;
}

TEST(ControlTable, WindowFirstIdsUniqueContainersBeforeContents) {
    ASSERT_FALSE(ControlTable().empty());
    EXPECT_EQ(ControlTable().front().id, ctl::frm_RIVO);
    EXPECT_EQ(ControlTable().front().kind, ControlKind::Window);

    std::set<ControlId> ids;
    for (const ControlSpec& c : ControlTable()) EXPECT_TRUE(ids.insert(c.id).second);
    // Containers come before what they contain.
    std::set<std::u16string> seen;
    for (const ControlSpec& c : ControlTable()) {
        if (!c.container.empty()) {
            EXPECT_TRUE(seen.count(c.container));
        }
        seen.insert(c.id.name);
    }
}

TEST(ControlTable, SelectorsStartUnchosenAndExecuteDisabled) {
    for (const ControlArray& button : {ctl::SSCommand2, ctl::SSCommand3}) {
        for (int16_t i : {0, 1}) {
            EXPECT_EQ(Get(button[i]).backColor, Rgb(192, 255, 192));
            EXPECT_EQ(Get(button[i]).caption, i == 1 ? u"する" : u"しない");
        }
    }
    for (const ControlArray& check : {ctl::Check1, ctl::Check2}) {
        for (int16_t i : {0, 1}) {
            EXPECT_EQ(Get(check[i]).kind, ControlKind::CheckBox);
            EXPECT_EQ(Get(check[i]).value, 0);
        }
    }
    EXPECT_FALSE(Get(ctl::SSCommand4).enabled);
    EXPECT_TRUE(Get(ctl::SSCommand5).enabled);
}

TEST(ControlTable, FocusOrderStartsAtTheExitButton) {
    std::vector<const ControlSpec*> focusable;
    for (const ControlSpec& c : ControlTable()) {
        if (c.tabIndex >= 0) focusable.push_back(&c);
        if (c.kind == ControlKind::Label || c.kind == ControlKind::Panel) {
            EXPECT_EQ(c.tabIndex, -1);
        }
    }
    std::sort(focusable.begin(), focusable.end(),
              [](auto* a, auto* b) { return a->tabIndex < b->tabIndex; });
    const std::vector<ControlId> expected = {
        ctl::SSCommand5,    ctl::SSCommand4, ctl::SSCommand2[0], ctl::Check2[0],
        ctl::SSCommand2[1], ctl::Check2[1],  ctl::SSCommand3[0], ctl::Check1[0],
        ctl::SSCommand3[1], ctl::Check1[1]};
    ASSERT_EQ(focusable.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(focusable[i]->id, expected[i]);
        EXPECT_EQ(focusable[i]->tabIndex, static_cast<int16_t>(i));
    }
}

bool Inside(const ControlSpec& inner, const ControlSpec& outer) {
    return inner.left >= outer.left && inner.top >= outer.top &&
           inner.left + inner.width <= outer.left + outer.width &&
           inner.top + inner.height <= outer.top + outer.height;
}

TEST(ControlTable, OverlapsResolveAsDrawn) {
    const ControlSpec& backdrop = Get(ctl::Label6);
    for (const ControlId& id : {ctl::SSPanel1, ctl::SSPanel2, ctl::SSCommand4, ctl::Label1[2]}) {
        EXPECT_TRUE(Inside(Get(id), backdrop));
        EXPECT_GT(Get(id).zOrder, backdrop.zOrder);
    }
    EXPECT_GT(Get(ctl::SSCommand5).zOrder, Get(ctl::Label5).zOrder);
    // Everything inside a panel fits it.
    for (const ControlSpec& c : ControlTable()) {
        if (c.container.empty() || c.container == kWindowName) continue;
        const ControlSpec& panel = Get(ControlId{c.container});
        EXPECT_EQ(panel.kind, ControlKind::Panel);
        EXPECT_LE(c.left + c.width, panel.width);
        EXPECT_LE(c.top + c.height, panel.height);
    }
}

TEST(ControlTable, UnknownControl) {
    EXPECT_EQ(FindControl(ControlId{u"Text1"}), nullptr);
    EXPECT_EQ(FindControl(ctl::Check1[2]), nullptr);
}

// How the skins present each control is written in the table: the title
// strip centred, the hints and the foot note see-through, the four choices
// of the two rows as choice buttons, the check boxes named as their choice.
TEST(ControlTable, CarriesEveryPresentationFact) {
    std::set<ControlId> centred, seeThrough, choices;
    for (const ControlSpec& c : ControlTable()) {
        if (c.centred) centred.insert(c.id);
        if (c.seeThrough) seeThrough.insert(c.id);
        if (c.choice) choices.insert(c.id);
        if (c.seeThrough || c.centred) {
            EXPECT_EQ(c.kind, ControlKind::Label);
        }
        if (c.choice) {
            EXPECT_EQ(c.kind, ControlKind::PushButton);
        }
        if (c.kind == ControlKind::CheckBox) {
            EXPECT_FALSE(c.accessibleName.empty());
        }
    }
    EXPECT_EQ(centred, (std::set<ControlId>{ctl::Label5}));
    EXPECT_EQ(seeThrough, (std::set<ControlId>{ctl::Label1[0], ctl::Label1[1], ctl::Label1[2]}));
    EXPECT_EQ(choices, (std::set<ControlId>{ctl::SSCommand2[0], ctl::SSCommand2[1],
                                            ctl::SSCommand3[0], ctl::SSCommand3[1]}));
    EXPECT_EQ(Get(ctl::Check1[0]).accessibleName, u"通常税率を１０％に　しない");
    EXPECT_EQ(Get(ctl::Check2[1]).accessibleName, u"軽減税率取扱　する");
}

}  // namespace
}  // namespace rivo
