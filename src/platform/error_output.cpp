// The error report's parts that are the same on every system.
#include "platform/error_output.h"

#include "util/runtime_error.h"

namespace rivo::platform {

void WriteFailureReport(const std::exception& failure) noexcept {
    try {
        WriteErrorReport(RuntimeErrorReport(AsRuntimeError(failure)));
    } catch (...) {
        WriteErrorBytes(OutOfMemoryReportBytes());
    }
}

}  // namespace rivo::platform
