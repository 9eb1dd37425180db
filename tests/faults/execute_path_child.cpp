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
// (see fault_vfs.h). RIVO_TEST_FAIL_ALLOCATION makes an allocation fail
// (see allocation_seam.h); when it is set, the end of the process writes
// "Allocations: <count>" to standard error, the allocations of the run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/frm_rivo.h"
#include "faults/allocation_seam.h"
#include "faults/fault_vfs.h"
#include "platform/error_output.h"
#include "support/window/headless_view.h"
#include "support/window/scripted_shell.h"
#include "util/text.h"

namespace {

int16_t Choice(const std::string& options, size_t i) {
    return options.size() > i && options[i] == '0' ? 0 : 1;
}

}  // namespace

int main() {
    rivo::test::InstallFaultVfsFromEnvironment();
    const char* env = std::getenv("RIVO_TEST_OPTIONS");
    const std::string options = env ? env : "11";
    static const bool countAllocations = std::getenv("RIVO_TEST_FAIL_ALLOCATION") != nullptr;

    rivo::test::HeadlessView view;
    // Every box is answered (Yes to the confirmation) and written to standard
    // error on one line for the parent; the end of the process is real.
    rivo::test::ScriptedShell shell;
    shell.onMessage = [](const rivo::ShownMessage& box, rivo::MsgAnswer) {
        rivo::test::AllocationSeamPause pause;
        std::string oneLine = rivo::ToUtf8(box.text);
        for (char& c : oneLine) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        std::fprintf(stderr, "MsgBox: %s\n", oneLine.c_str());
        std::fflush(stderr);
    };
    shell.onEnd = [](int status) {
        if (countAllocations) {
            std::fprintf(stderr, "Allocations: %ld\n", rivo::test::AllocationCount());
        }
        std::fflush(nullptr);
        _exit(status);
    };
    // The clicks as the toolkit delivers them, made before the seam counts.
    const rivo::ControlId reduced = rivo::ctl::SSCommand2[Choice(options, 0)];
    const rivo::ControlId standard = rivo::ctl::SSCommand3[Choice(options, 1)];
    const rivo::ControlId execute = rivo::ctl::SSCommand4;
    // From here on every allocation is the window's (the hooks above pause
    // the seam for their own work).
    rivo::test::ArmAllocationSeamFromEnvironment();
    // The program's own last stop covers only the making of the window (in
    // the program, a failure after that would cross the toolkit's event
    // loop): an exception out of an entry point ends this child with the
    // run time's terminate, and the test sees it.
    std::optional<rivo::frm_RIVO> form;
    try {
        form.emplace(view, shell);
    } catch (const std::exception& e) {
        rivo::platform::WriteFailureReport(e);
        std::fflush(nullptr);
        _exit(rivo::kExitRuntimeError);
    }
    form->RunLoad();
    form->RunClick(reduced);
    form->RunClick(standard);
    form->RunClick(execute);
    // The execute path ends the process; returning here means it stopped
    // early (no work folder, register date) and the window would stay open.
    std::fprintf(stderr, "execute path returned with the window open\n");
    return 4;
}
