// Message boxes answered in advance, and the record of every box.
#include "app/answered_shell.h"

#include <deque>

namespace rivo {

namespace {

std::deque<MsgAnswer>& NextAnswers() {
    static std::deque<MsgAnswer> answers;
    return answers;
}

std::vector<ShownMessage>& Recorded() {
    static std::vector<ShownMessage> messages;
    return messages;
}

}  // namespace

void AnsweredShell::SetNextAnswer(MsgAnswer answer) {
    NextAnswers().push_back(answer);
}

void AnsweredShell::ClearNextAnswers() {
    NextAnswers().clear();
}

const std::vector<ShownMessage>& AnsweredShell::Messages() {
    return Recorded();
}

void AnsweredShell::ClearMessages() {
    Recorded().clear();
}

std::optional<MsgAnswer> AnsweredShell::RecordMessage(const std::u16string& text,
                                                      MsgButtons buttons, MsgIcon icon,
                                                      const std::u16string& title) {
    Recorded().push_back({text, buttons, icon, title});
    if (NextAnswers().empty()) return std::nullopt;
    MsgAnswer answer = NextAnswers().front();
    NextAnswers().pop_front();
    return answer;
}

}  // namespace rivo
