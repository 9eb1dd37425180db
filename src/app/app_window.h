// The window's behaviour that every skin shares, written once: the run (the
// load step, showing the window, the event loop, the exit status), the
// handlers a click or a close runs with their fault path (frm_RIVO's), and
// close handling (closing the window runs the unload step, refused while
// the change is written). A skin builds and paints the controls and calls
// Click and Close of the WindowInput it is given; nothing else.
#pragma once

#include <functional>
#include <optional>

#include "app/control_id.h"
#include "app/frm_rivo.h"
#include "app/shell.h"
#include "app/view.h"

namespace rivo {

// What a skin hands on from the user.
class WindowInput {
  public:
    virtual ~WindowInput() = default;
    // A press of a button or a click on a check box (by mouse, Space or
    // Return, or an assistive technology's press action). A skin's check
    // box may have toggled itself already; the value frm_RIVO keeps counts.
    virtual void Click(const ControlId& id) = 0;
    // The user closes the window through the window system: true when the
    // window goes (the unload step ran), false when the close is refused.
    virtual bool Close() = 0;
};

class AppWindow : public WindowInput {
  public:
    AppWindow(View& view, Shell& shell);

    frm_RIVO& Form() { return form_; }

    // The load step (the whole start-up).
    void Load();
    void Click(const ControlId& id) override;
    bool Close() override;

    // The program's run: the load step, then `show` (the window where the
    // load step placed it), then `eventLoop` until the window is closed.
    // Returns the exit status: 0, or the status a handler ended with when
    // the shell does not end the process (tests).
    int Run(const std::function<void()>& show, const std::function<void()>& eventLoop);

    // Set when a handler ended the process through a shell that does not
    // really end it (tests): the exit status it carried.
    std::optional<int> EndedWith() const { return endedWith_; }

  private:
    // Runs `step`; an end of the process that a test's shell throws is
    // recorded and the window taken off the screen.
    void Handle(const std::function<void()>& step);

    Shell& shell_;
    frm_RIVO form_;
    std::optional<int> endedWith_;
};

}  // namespace rivo
