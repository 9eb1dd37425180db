// A stand-in for the program behind a skin's window: it records the clicks
// the window hands on and answers closes as told, so that a skin's input
// handling is tested without frm_RIVO.
#pragma once

#include <vector>

#include "app/app_window.h"

namespace rivo::test {

class RecordedInput : public WindowInput {
  public:
    void Click(const ControlId& id) override { clicks.push_back(id); }
    bool Close() override {
        ++closes;
        return takeClose;
    }

    std::vector<ControlId> clicks;
    int closes = 0;
    bool takeClose = true;
};

}  // namespace rivo::test
