// The error report off Windows: UTF-8 as the report holds it (the message
// box's CR LF included), one LF at the end.
#include <errno.h>
#include <signal.h>
#include <unistd.h>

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

std::string_view OutOfMemoryReportBytes() noexcept {
    return "\xE5\xAE\x9F\xE8\xA1\x8C\xE6\x99\x82\xE3\x82\xA8\xE3\x83\xA9\xE3\x83\xBC '7':\r\n\r\n"
           "\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\x8C\xE4\xB8\x8D\xE8\xB6\xB3\xE3\x81\x97"
           "\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82\n";
}

std::string_view CompletionLineBytes() noexcept {
    return "\xE7\xB5\x82\xE4\xBA\x86\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F\n";
}

void WriteErrorBytes(std::string_view bytes) noexcept {
    std::fflush(stderr);
    while (!bytes.empty()) {
        const ssize_t n = write(STDERR_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void IgnoreClosedPipes() noexcept {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace rivo::platform
