// The back colours of the selector rows' choice buttons. The chosen button of
// a row is painted in kChosen; which one is chosen is kept apart, in the
// button's state (ControlState::chosen), and that is what a skin tells
// assistive technology.
#pragma once

#include "app/color.h"

namespace rivo {

inline constexpr Color kChoiceInitial = Rgb(192, 255, 192);  // before the row is chosen
inline constexpr Color kChosen = Rgb(156, 207, 255);
inline constexpr Color kNotChosen = Rgb(206, 255, 206);

}  // namespace rivo
