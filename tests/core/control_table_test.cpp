// The window's layout table: the window, the controls the handlers address,
// the focus order and the overlaps that must resolve as drawn.
#include "app/control_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace rivo {
namespace {

const ControlSpec& Get(const char16_t* name, int16_t index = kNoIndex) {
    const ControlSpec* c = FindControl({name, index});
    EXPECT_NE(c, nullptr);
    static ControlSpec none;
    return c ? *c : none;
}

TEST(ControlTable, WindowAndIdsAreUnique) {
    const ControlSpec& w = Get(kWindowName);
    EXPECT_EQ(w.kind, ControlKind::Window);
    EXPECT_EQ(w.caption, u"軽減税率使用区分変更");
    EXPECT_EQ(w.width, 11880);
    EXPECT_EQ(w.height, 8355);
    EXPECT_EQ(w.backColor, Rgb(0, 128, 128));
    ASSERT_TRUE(w.font.has_value());
    EXPECT_EQ(*w.font, (FontSpec{u"ＭＳ ゴシック", 18.0, true, false, 128}));

    std::set<ControlId> ids;
    for (const ControlSpec& c : ControlTable()) EXPECT_TRUE(ids.insert(c.id).second);
    EXPECT_EQ(ids.size(), 1u + 3u + 2u + 9u + 1u + 4u + 4u + 3u);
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
    for (const char16_t* button : {u"SSCommand2", u"SSCommand3"}) {
        for (int16_t i : {0, 1}) {
            EXPECT_EQ(Get(button, i).backColor, Rgb(192, 255, 192));
            EXPECT_EQ(Get(button, i).caption, i == 1 ? u"する" : u"しない");
        }
    }
    for (const char16_t* check : {u"Check1", u"Check2"}) {
        for (int16_t i : {0, 1}) {
            EXPECT_EQ(Get(check, i).kind, ControlKind::CheckBox);
            EXPECT_EQ(Get(check, i).value, 0);
        }
    }
    EXPECT_FALSE(Get(u"SSCommand4").enabled);
    EXPECT_TRUE(Get(u"SSCommand5").enabled);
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
        {u"SSCommand5", -1}, {u"SSCommand4", -1}, {u"SSCommand2", 0}, {u"Check2", 0},
        {u"SSCommand2", 1},  {u"Check2", 1},      {u"SSCommand3", 0}, {u"Check1", 0},
        {u"SSCommand3", 1},  {u"Check1", 1}};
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
    const ControlSpec& backdrop = Get(u"Label6");
    for (const char16_t* name : {u"SSPanel1", u"SSPanel2", u"SSCommand4"}) {
        EXPECT_TRUE(Inside(Get(name), backdrop));
        EXPECT_GT(Get(name).zOrder, backdrop.zOrder);
    }
    EXPECT_TRUE(Inside(Get(u"Label1", 2), backdrop));
    EXPECT_GT(Get(u"Label1", 2).zOrder, backdrop.zOrder);
    EXPECT_GT(Get(u"SSCommand5").zOrder, Get(u"Label5").zOrder);
    // Everything inside a panel fits it.
    for (const ControlSpec& c : ControlTable()) {
        if (c.container.rfind(u"SSPanel", 0) != 0) continue;
        const ControlSpec& panel = Get(c.container.c_str());
        EXPECT_LE(c.left + c.width, panel.width);
        EXPECT_LE(c.top + c.height, panel.height);
    }
}

TEST(ControlTable, UnknownControl) {
    EXPECT_EQ(FindControl({u"Text1", -1}), nullptr);
    EXPECT_EQ(FindControl({u"Check1", 2}), nullptr);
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
    EXPECT_EQ(centred, (std::set<ControlId>{{u"Label5", kNoIndex}}));
    EXPECT_EQ(seeThrough, (std::set<ControlId>{{u"Label1", 0}, {u"Label1", 1}, {u"Label1", 2}}));
    EXPECT_EQ(choices,
              (std::set<ControlId>{
                  {u"SSCommand2", 0}, {u"SSCommand2", 1}, {u"SSCommand3", 0}, {u"SSCommand3", 1}}));
    EXPECT_EQ(Get(u"Check1", 0).accessibleName, u"通常税率を１０％に　しない");
    EXPECT_EQ(Get(u"Check2", 1).accessibleName, u"軽減税率取扱　する");
}

}  // namespace
}  // namespace rivo
