// The headless shell port of the tests.
#include "support/fake_shell.h"

namespace rivo::test {

MsgAnswer FakeShell::MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                            const std::u16string& title) {
    messages.push_back({text, buttons, icon, title});
    if (!answers_.empty()) {
        MsgAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK;
}

void FakeShell::DoEvents() {
    ++doEventsCount;
    auto input = std::move(pendingInput);
    pendingInput.clear();
    for (auto& f : input) f();
}

void FakeShell::EndProcess(int status) {
    throw ProcessExit{status};
}

}  // namespace rivo::test
