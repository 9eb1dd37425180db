// The scripted shell of the tests and the benchmarks.
#include "support/window/scripted_shell.h"

namespace rivo::test {

ScriptedShell::ScriptedShell(Shell* skin) : messages(Messages()), skin_(skin) {
    ClearNextAnswers();
    ClearMessages();
}

ScriptedShell::~ScriptedShell() {
    ClearNextAnswers();
}

MsgAnswer ScriptedShell::MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon icon,
                                const std::u16string& title) {
    const MsgAnswer answer =
        RecordMessage(text, buttons, icon, title)
            .value_or(buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::OK);
    if (onMessage) onMessage(messages.back(), answer);
    return answer;
}

void ScriptedShell::DoEvents() {
    ++doEventsCount;
    auto input = std::move(pendingInput);
    pendingInput.clear();
    for (auto& f : input) f();
    if (skin_) skin_->DoEvents();
}

void ScriptedShell::UnloadWindow() {
    ++unloadCount;
    if (skin_) skin_->UnloadWindow();
}

void ScriptedShell::EndProcess(int status) {
    if (onEnd) onEnd(status);
    throw ProcessExit{status};
}

}  // namespace rivo::test
