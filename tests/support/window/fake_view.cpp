// The recording view port of the tests.
#include "support/window/fake_view.h"

namespace rivo::test {

void FakeView::SetCaption(const ControlId& id, const std::u16string& caption) {
    calls.push_back({ViewCall::Op::Caption, id, caption, {}, 0, 0.0f});
    captions[id] = caption;
}

void FakeView::SetBackColor(const ControlId& id, const Color& color) {
    calls.push_back({ViewCall::Op::BackColor, id, u"", color, 0, 0.0f});
    backColors[id] = color;
}

void FakeView::SetValue(const ControlId& id, int16_t value) {
    calls.push_back({ViewCall::Op::Value, id, u"", {}, value, 0.0f});
    values[id] = value;
}

void FakeView::SetEnabled(const ControlId& id, bool on) {
    calls.push_back({ViewCall::Op::Enabled, id, u"", {}, on ? 1 : 0, 0.0f});
    enabled[id] = on;
}

void FakeView::SetChosen(const ControlId& id, bool on) {
    calls.push_back({ViewCall::Op::Chosen, id, u"", {}, on ? 1 : 0, 0.0f});
    chosen[id] = on;
}

void FakeView::SetWindowEnabled(bool on) {
    calls.push_back({ViewCall::Op::WindowEnabled, {}, u"", {}, on ? 1 : 0, 0.0f});
    windowEnabled = on;
}

void FakeView::SetWindowLeft(float twips) {
    calls.push_back({ViewCall::Op::Left, {}, u"", {}, 0, twips});
    left = twips;
}

void FakeView::SetWindowTop(float twips) {
    calls.push_back({ViewCall::Op::Top, {}, u"", {}, 0, twips});
    top = twips;
}

std::vector<ViewCall> FakeView::CallsOf(ViewCall::Op op) const {
    std::vector<ViewCall> out;
    for (const ViewCall& c : calls) {
        if (c.op == op) out.push_back(c);
    }
    return out;
}

}  // namespace rivo::test
