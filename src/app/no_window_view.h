// A view port for frm_RIVO without a screen: it draws nothing and keeps
// only the window's position (frm_RIVO keeps the state of its controls
// itself). The command-line modes run the window's logic on one of no
// size; the tests and benchmarks give it a window and a screen of their own.
#pragma once

#include <cstdint>
#include <string>

#include "app/view.h"

namespace rivo {

class NoWindowView : public View {
  public:
    // The window's client size and the screen's, in twips.
    NoWindowView(float windowWidth = 0, float windowHeight = 0, float screenWidth = 0,
                 float screenHeight = 0)
        : windowWidth_(windowWidth),
          windowHeight_(windowHeight),
          screenWidth_(screenWidth),
          screenHeight_(screenHeight) {}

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
    float WindowWidth() override { return windowWidth_; }
    float WindowHeight() override { return windowHeight_; }
    float ScreenWidth() override { return screenWidth_; }
    float ScreenHeight() override { return screenHeight_; }

  private:
    float windowWidth_;
    float windowHeight_;
    float screenWidth_;
    float screenHeight_;
    float left_ = 0;
    float top_ = 0;
};

}  // namespace rivo
