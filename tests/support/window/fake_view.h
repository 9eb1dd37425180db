// A view port for headless tests: every call recorded in order, the last
// state of each control kept, and the window and screen geometry given by
// the test.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/view.h"

namespace rivo::test {

struct ViewCall {
    enum class Op { Caption, BackColor, Value, Enabled, Chosen, WindowEnabled, Left, Top };
    Op op;
    ControlId id;
    std::u16string text;
    Color color;
    int value = 0;       // check box value, enabled or chosen (1/0)
    float twips = 0.0f;  // window position
};

class FakeView : public View {
  public:
    void SetCaption(const ControlId& id, const std::u16string& caption) override;
    void SetBackColor(const ControlId& id, const Color& color) override;
    void SetValue(const ControlId& id, int16_t value) override;
    void SetEnabled(const ControlId& id, bool enabled) override;
    void SetChosen(const ControlId& id, bool chosen) override;
    void SetWindowEnabled(bool enabled) override;

    float WindowLeft() override { return left; }
    float WindowTop() override { return top; }
    void SetWindowLeft(float twips) override;
    void SetWindowTop(float twips) override;
    float WindowWidth() override { return width; }
    float WindowHeight() override { return height; }
    float ScreenWidth() override { return screenWidth; }
    float ScreenHeight() override { return screenHeight; }

    // The calls of one kind, in order.
    std::vector<ViewCall> CallsOf(ViewCall::Op op) const;

    std::vector<ViewCall> calls;
    std::map<ControlId, std::u16string> captions;
    std::map<ControlId, Color> backColors;
    std::map<ControlId, int> values;
    std::map<ControlId, bool> enabled;
    std::map<ControlId, bool> chosen;
    bool windowEnabled = true;

    float left = 0.0f;
    float top = 0.0f;
    // Outer size of an 11880 x 8355 client area with a thin frame.
    float width = 12000.0f;
    float height = 8790.0f;
    float screenWidth = 28800.0f;
    float screenHeight = 16200.0f;
};

}  // namespace rivo::test
