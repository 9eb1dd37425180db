// The program's arguments as the system passes them: argv in UTF-8 off
// Windows; on Windows the process's UTF-16 command line (GetCommandLineW)
// split as the C runtime splits it, so that no character of a path is lost
// to the ANSI code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rivo::platform {

// The arguments after the program's name.
std::vector<std::u16string> ProgramArguments(int argc, char** argv);

// Splits a Windows command line (GetCommandLineW) into its arguments by the
// C runtime's rules: blanks and tabs separate, "..." groups, 2n backslashes
// before a quote are n backslashes and the quote groups, 2n+1 are n and a
// literal quote, other backslashes are themselves. The program's name (the
// first argument) ends at the next blank outside quotes, backslashes as they
// are. Returns the arguments after the program's name.
std::vector<std::u16string> SplitWindowsCommandLine(std::u16string_view line);

}  // namespace rivo::platform
