// The error report on Windows: code page 932, each line ended by exactly one
// CR LF. The bytes go to the standard error handle with WriteFile, past the
// C runtime's text mode, which would turn the report's CR LF into CR CR LF.
// A program of the GUI subsystem started without redirection has no
// standard error; the report then goes to the message box only.
#include <windows.h>

#include "platform/error_output.h"
#include "util/cp932.h"

namespace rivo::platform {

std::string ErrorReportBytes(std::u16string_view report) {
    std::u16string lines;
    lines.reserve(report.size() + 2);
    for (size_t i = 0; i < report.size(); ++i) {
        const char16_t c = report[i];
        if (c == u'\r') {
            if (i + 1 < report.size() && report[i + 1] == u'\n') ++i;
            lines += u"\r\n";
        } else if (c == u'\n') {
            lines += u"\r\n";
        } else {
            lines += c;
        }
    }
    lines += u"\r\n";
    return ToCp932(lines);
}

void WriteErrorReport(std::u16string_view report) {
    const std::string bytes = ErrorReportBytes(report);
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace rivo::platform
