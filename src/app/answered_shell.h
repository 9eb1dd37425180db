// What every realization of the shell port shares: message boxes can be
// answered in advance (SetNextAnswer queues an answer that the next box
// takes without being shown; tests drive the real window this way), and
// every box asked for is recorded, shown or not.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/shell.h"

namespace rivo {

struct ShownMessage {
    std::u16string text;
    MsgButtons buttons;
    MsgIcon icon;
    std::u16string title;
};

class AnsweredShell : public Shell {
  public:
    // The next message box gets `answer` without being shown.
    static void SetNextAnswer(MsgAnswer answer);
    static void ClearNextAnswers();
    // Every message box asked for since the start (or the last clear).
    static const std::vector<ShownMessage>& Messages();
    static void ClearMessages();

  protected:
    // Records a message box about to be asked for; the answer queued for it,
    // or nullopt when the box must be shown.
    static std::optional<MsgAnswer> RecordMessage(const std::u16string& text, MsgButtons buttons,
                                                  MsgIcon icon, const std::u16string& title);
};

}  // namespace rivo
