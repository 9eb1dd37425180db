// The program's arguments off Windows: argv in UTF-8.
#include "platform/program_arguments.h"
#include "util/text.h"

namespace rivo::platform {

std::vector<std::u16string> ProgramArguments(int argc, char** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(FromUtf8(argv[i]));
    return args;
}

}  // namespace rivo::platform
