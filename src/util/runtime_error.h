// Run-time errors of rivo: an exception carrying an error number and its
// description, as this tool's error object reports them. Procedures
// that trap errors catch RuntimeError; the others let it pass to the click
// handler or the load step, where it is reported and the process ends.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace rivo {

// Fixed error numbers of this tool's run-time errors.
inline constexpr int32_t kErrOverflow = 6;
inline constexpr int32_t kErrOutOfMemory = 7;
inline constexpr int32_t kErrTypeMismatch = 13;
inline constexpr int32_t kErrDeviceIo = 57;
inline constexpr int32_t kErrPathFileAccess = 75;
inline constexpr int32_t kErrPathNotFound = 76;
inline constexpr int32_t kErrObjectNotSet = 91;
inline constexpr int32_t kErrInvalidUseOfNull = 94;
inline constexpr int32_t kErrNoCurrentRecord = 3021;
inline constexpr int32_t kErrItemNotFound = 3265;
inline constexpr int32_t kErrObjectClosed = 3704;
inline constexpr int32_t kErrObjectOpen = 3705;

// Provider failures: HRESULTs as signed 32-bit numbers.
inline constexpr int32_t kErrProviderConnection = -2147467259;     // 80004005
inline constexpr int32_t kErrProviderLogin = -2147217843;          // 80040e4d
inline constexpr int32_t kErrProviderInvalidObject = -2147217865;  // 80040e37
inline constexpr int32_t kErrProviderStatement = -2147217900;      // 80040e14
inline constexpr int32_t kErrProviderTimeout = -2147217871;        // 80040e31
inline constexpr int32_t kErrNoTransaction = -2147168242;          // 8004d00e
inline constexpr int32_t kErrTransactionExists = -2147168237;      // 8004d013

class RuntimeError : public std::exception {
  public:
    RuntimeError(int32_t number, std::u16string description);

    int32_t Number() const { return number_; }
    const std::u16string& Description() const { return description_; }
    // UTF-8 "number: description", for std::exception users and test output.
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    int32_t number_;
    std::u16string description_;
    std::string what_;
};

// This tool's own description of a fixed error number ("" when unknown).
std::u16string ErrorDescription(int32_t number);

// Raises the fixed error `number` with this tool's description of it.
[[noreturn]] void RaiseError(int32_t number);

// The run-time error that stands for a failure of the system or the
// standard library: a RuntimeError as it is; memory (bad_alloc, ENOMEM) 7;
// a path the system refuses (access denied, a name too long, a loop of
// links, not a folder) 75; an I/O error and anything else 57. The
// description is always this tool's own, never the library's English.
RuntimeError AsRuntimeError(const std::exception& failure);

// The two lines of the run-time error report:
//   実行時エラー '<n>':  CR LF CR LF  <description>
// where a negative number is followed by a blank and its eight lower-case
// hex digits in parentheses.
std::u16string RuntimeErrorReport(const RuntimeError& error);

}  // namespace rivo
