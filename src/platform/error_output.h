// The run-time error report on standard error, in the form each system's
// tools read: UTF-8 with LF line ends off Windows; the ANSI code page (932)
// with one CR LF per line on Windows.
#pragma once

#include <string>
#include <string_view>

namespace rivo::platform {

// The bytes written for `report` (its lines joined by CR LF or LF), ending
// with one line end.
std::string ErrorReportBytes(std::u16string_view report);

// Writes ErrorReportBytes(report) to standard error, unbuffered.
void WriteErrorReport(std::u16string_view report);

}  // namespace rivo::platform
