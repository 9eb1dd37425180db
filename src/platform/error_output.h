// The run-time error report on standard error, in the form each system's
// tools read: UTF-8 with LF line ends off Windows; the ANSI code page (932)
// with one CR LF per line on Windows.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace rivo::platform {

// The bytes written for `report` (its lines joined by CR LF or LF), ending
// with one line end.
std::string ErrorReportBytes(std::u16string_view report);

// Writes ErrorReportBytes(report) to standard error, unbuffered.
void WriteErrorReport(std::u16string_view report);

// Bytes fixed in the program, for when memory has run out and no text can
// be formed any more: the report of the run-time error 7, and the
// completion text "終了しました" as one line. Each is ErrorReportBytes of
// its text.
std::string_view OutOfMemoryReportBytes() noexcept;
std::string_view CompletionLineBytes() noexcept;

// Writes `bytes` to standard error as they are. Allocates nothing and never
// throws; bytes that cannot be written (no standard error, a closed pipe)
// are dropped.
void WriteErrorBytes(std::string_view bytes) noexcept;

// The last stop of a failure outside the window's handlers (before the
// window exists): its run-time error's report on standard error, or the
// fixed report of memory when even that cannot be formed. Never throws.
void WriteFailureReport(const std::exception& failure) noexcept;

// A write to a pipe whose reader has gone fails with an error instead of
// ending the process (SIGPIPE ignored), so a closed standard error never
// keeps a report or a message box from showing. Called first thing at
// start-up; nothing to do on Windows.
void IgnoreClosedPipes() noexcept;

}  // namespace rivo::platform
