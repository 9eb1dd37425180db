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

std::string_view OutOfMemoryReportBytes() noexcept {
    // "実行時エラー '7':", an empty line, "メモリが不足しています。" in code page 932.
    return "\x8E\xC0\x8D\x73\x8E\x9E\x83\x47\x83\x89\x81\x5B '7':\r\n\r\n"
           "\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2"
           "\x82\xDC\x82\xB7\x81\x42\r\n";
}

std::string_view CompletionLineBytes() noexcept {
    // "終了しました" in code page 932.
    return "\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\r\n";
}

void WriteErrorBytes(std::string_view bytes) noexcept {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void IgnoreClosedPipes() noexcept {
    // Windows raises no signal for a closed pipe: the write fails.
}

}  // namespace rivo::platform
