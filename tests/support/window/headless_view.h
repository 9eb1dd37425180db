// A view port for running frm_RIVO without a screen, in child processes and
// benchmarks: the program's own NoWindowView, with the window's client size
// on a 1920 x 1080 screen.
#pragma once

#include "app/no_window_view.h"

namespace rivo::test {

class HeadlessView : public NoWindowView {
  public:
    HeadlessView() : NoWindowView(11880.0f, 8355.0f, 28800.0f, 16200.0f) {}
};

}  // namespace rivo::test
