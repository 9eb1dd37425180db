// The program's arguments on Windows: the UTF-16 command line of the
// process, whatever the ANSI argv holds.
#include <windows.h>

#include "platform/program_arguments.h"
#include "platform/wide.h"

namespace rivo::platform {

std::vector<std::u16string> ProgramArguments(int /*argc*/, char** /*argv*/) {
    const wchar_t* line = GetCommandLineW();
    if (!line) return {};
    return SplitWindowsCommandLine(FromWide(line));
}

}  // namespace rivo::platform
