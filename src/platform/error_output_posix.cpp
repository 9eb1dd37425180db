// The error report off Windows: UTF-8 as the report holds it (the message
// box's CR LF included), one LF at the end.
#include <cstdio>

#include "platform/error_output.h"
#include "util/text.h"

namespace rivo::platform {

std::string ErrorReportBytes(std::u16string_view report) {
    return ToUtf8(std::u16string(report)) + "\n";
}

void WriteErrorReport(std::u16string_view report) {
    const std::string bytes = ErrorReportBytes(report);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

}  // namespace rivo::platform
