// The view port: everything the window's logic does to what is on the
// screen. frm_RIVO keeps the state of every control itself and forwards each
// change here; each skin implements it and tests record it.
// Positions and sizes are in twips (1/1440 inch), single-precision.
#pragma once

#include <cstdint>
#include <string>

#include "app/color.h"
#include "app/control_id.h"

namespace rivo {

class View {
  public:
    virtual ~View() = default;

    // Caption of a label, button, check box or panel; the window's title bar
    // for the window's own id.
    virtual void SetCaption(const ControlId& id, const std::u16string& caption) = 0;
    virtual void SetBackColor(const ControlId& id, const Color& color) = 0;
    // Value of a check box: 0 unticked, 1 ticked. Setting it does not raise
    // a click notification in the view; frm_RIVO raises its own.
    virtual void SetValue(const ControlId& id, int16_t value) = 0;
    virtual void SetEnabled(const ControlId& id, bool enabled) = 0;
    // Whether a choice button is its row's chosen choice (assistive
    // technology reads it as the button's checked state).
    virtual void SetChosen(const ControlId& id, bool chosen) = 0;
    // Enables or disables the whole window (all input to it).
    virtual void SetWindowEnabled(bool enabled) = 0;

    // The window's outer position and size (frame included), in twips.
    virtual float WindowLeft() = 0;
    virtual float WindowTop() = 0;
    virtual void SetWindowLeft(float twips) = 0;
    virtual void SetWindowTop(float twips) = 0;
    virtual float WindowWidth() = 0;
    virtual float WindowHeight() = 0;

    // The size of the screen, in twips.
    virtual float ScreenWidth() = 0;
    virtual float ScreenHeight() = 0;
};

}  // namespace rivo
