// The command line of rivo. Without arguments the program is its window.
// With them it runs one of two modes without a window:
//   --check                          what the window would find and do, read only
//   --change --reduced=yes|no --standard10=yes|no
//                                    the change of the execute button with these answers
// and either may add --report FILE (or --report=FILE): one record per run
// appended to FILE. On Windows each option may also start with "/"
// (/check, /reduced=yes) and names and answers match without regard to
// ASCII letter case, as Windows programs' options do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rivo {

enum class RunMode { Window, Check, Change };

struct CommandLine {
    RunMode mode = RunMode::Window;
    int16_t reducedRate = -1;     // --reduced: 1 yes, 0 no, -1 not given
    int16_t standardRate10 = -1;  // --standard10: 1 yes, 0 no, -1 not given
    std::optional<std::u16string> report;
};

// Whether this system's programs take "/" options (Windows).
#ifdef _WIN32
inline constexpr bool kSlashOptions = true;
#else
inline constexpr bool kSlashOptions = false;
#endif

// The arguments after the program's name. nullopt for bad usage: an
// unknown option, a missing or misspelt answer, answers with --check, both
// modes or none, an option given twice, --report without a file.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::u16string>& args,
                                            bool slashOptions = kSlashOptions);

// The usage text shown on standard error after bad usage.
std::u16string UsageText(bool slashOptions = kSlashOptions);

}  // namespace rivo
