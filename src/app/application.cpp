// The entry point shared by every skin.
#include "app/application.h"

#include <exception>

#include "app/command_line.h"
#include "app/command_modes.h"
#include "app/shell.h"
#include "platform/command_output.h"
#include "platform/error_output.h"
#include "platform/single_instance.h"
#include "util/runtime_error.h"

namespace rivo {

int RunApplication(const std::vector<std::u16string>& args, const RunWindow& runWindow) {
    // Before anything may write: a closed standard output or error is no
    // reason to end, and the message box still shows.
    platform::IgnoreClosedPipes();
    try {
        if (args.empty()) {
            // A second instance ends here, at once and silently, before the
            // window system starts. The load step's own test then answers
            // the same: this process holds the lock.
            if (platform::PrevInstance()) return kExitRefused;
            return runWindow();
        }
        platform::PrepareCommandOutput();
        const std::optional<CommandLine> cl = ParseCommandLine(args);
        if (!cl) {
            platform::WriteErrorLines(UsageText());
            return kExitUsage;
        }
        if (platform::PrevInstance()) {
            platform::WriteErrorLines(u"軽減税率使用区分変更は既に実行中です\r\n終了します");
            return kExitRefused;
        }
        return RunCommandMode(*cl);
    } catch (const std::exception& e) {
        // The window reports every failure of its handlers itself; this is
        // the last stop for one before the window exists (out of memory
        // while it is built, say), reported in the same form.
        platform::WriteFailureReport(e);
        return kExitRuntimeError;
    }
}

}  // namespace rivo
