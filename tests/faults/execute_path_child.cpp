// execute_path_child: the window frm_RIVO run headless from its load step to
// the end of the execute path, in a process of its own, on the store that
// RIVO_DRIVE_C points at. The fault tests start it again and again and look
// at the store after each run.
//
// The window is driven as a user would: load; choose the two rows
// (RIVO_TEST_OPTIONS, two digits, reduced rate then standard rate, 1 "する"
// and 0 "しない"; "11" when unset); press the execute button. Every message
// box is answered with its default button (Yes for the confirmation) and its
// text written to standard error as one line "MsgBox: <text>". The end of
// the process is the real one, with the status the window gives.
//
// RIVO_TEST_VFS_MODE and RIVO_TEST_VFS_AT put the fault VFS under SQLite
// (see fault_vfs.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/frm_rivo.h"
#include "faults/fault_vfs.h"
#include "util/text.h"

namespace {

using rivo::Color;
using rivo::ControlId;

// The screen is not looked at: the view keeps nothing but a window size.
class HeadlessView : public rivo::View {
  public:
    void SetCaption(const ControlId&, const std::u16string&) override {}
    void SetBackColor(const ControlId&, const Color&) override {}
    void SetValue(const ControlId&, int16_t) override {}
    void SetEnabled(const ControlId&, bool) override {}
    void SetWindowEnabled(bool) override {}
    float WindowLeft() override { return left_; }
    float WindowTop() override { return top_; }
    void SetWindowLeft(float twips) override { left_ = twips; }
    void SetWindowTop(float twips) override { top_ = twips; }
    float WindowWidth() override { return 12000.0f; }
    float WindowHeight() override { return 8790.0f; }
    float ScreenWidth() override { return 28800.0f; }
    float ScreenHeight() override { return 16200.0f; }

  private:
    float left_ = 0.0f;
    float top_ = 0.0f;
};

class AnsweringShell : public rivo::Shell {
  public:
    rivo::MsgAnswer MsgBox(const std::u16string& text, rivo::MsgButtons buttons, rivo::MsgIcon,
                           const std::u16string&) override {
        std::string oneLine = rivo::ToUtf8(text);
        for (char& c : oneLine) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        std::fprintf(stderr, "MsgBox: %s\n", oneLine.c_str());
        std::fflush(stderr);
        return buttons == rivo::MsgButtons::YesNo ? rivo::MsgAnswer::Yes : rivo::MsgAnswer::OK;
    }
    void DoEvents() override {}
    // Instances are kept apart by the tests, each on its own drive C.
    bool PrevInstance() override { return false; }
    void UnloadWindow() override {}
    [[noreturn]] void EndProcess(int status) override {
        std::fflush(nullptr);
        _exit(status);
    }
};

int16_t Choice(const std::string& options, size_t i) {
    return options.size() > i && options[i] == '0' ? 0 : 1;
}

}  // namespace

int main() {
    rivo::test::InstallFaultVfsFromEnvironment();
    const char* env = std::getenv("RIVO_TEST_OPTIONS");
    const std::string options = env ? env : "11";

    HeadlessView view;
    AnsweringShell shell;
    rivo::frm_RIVO form(view, shell);
    form.RunLoad();
    form.RunClick({u"SSCommand2", Choice(options, 0)});
    form.RunClick({u"SSCommand3", Choice(options, 1)});
    form.RunClick({u"SSCommand4", rivo::kNoIndex});
    // The execute path ends the process; returning here means it stopped
    // early (no work folder, register date) and the window would stay open.
    std::fprintf(stderr, "execute path returned with the window open\n");
    return 4;
}
