// A view port for running frm_RIVO without a screen, in child processes and
// benchmarks: it keeps nothing but the window's position (frm_RIVO keeps the
// state of its controls itself), with the window's client size on a
// 1920 x 1080 screen.
#pragma once

#include <cstdint>
#include <string>

#include "app/view.h"

namespace rivo::test {

class HeadlessView : public View {
  public:
    void SetCaption(const ControlId&, const std::u16string&) override {}
    void SetBackColor(const ControlId&, const Color&) override {}
    void SetValue(const ControlId&, int16_t) override {}
    void SetEnabled(const ControlId&, bool) override {}
    void SetChosen(const ControlId&, bool) override {}
    void SetWindowEnabled(bool) override {}
    float WindowLeft() override { return left_; }
    float WindowTop() override { return top_; }
    void SetWindowLeft(float twips) override { left_ = twips; }
    void SetWindowTop(float twips) override { top_ = twips; }
    float WindowWidth() override { return 11880.0f; }
    float WindowHeight() override { return 8355.0f; }
    float ScreenWidth() override { return 28800.0f; }
    float ScreenHeight() override { return 16200.0f; }

  private:
    float left_ = 0.0f;
    float top_ = 0.0f;
};

}  // namespace rivo::test
