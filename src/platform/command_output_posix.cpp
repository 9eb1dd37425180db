// The command-line modes' output, report file, computer name and time off
// Windows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

#include "platform/command_output.h"
#include "util/text.h"

namespace rivo::platform {

namespace {

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

void PrepareCommandOutput() {
    // Standard output and error are the process's own here. A reader that
    // went away (rivo --check | head -1) cannot end the run between the
    // change and its record: RunApplication ignores SIGPIPE first thing.
}

std::string CommandOutputBytes(std::u16string_view text) {
    std::u16string lines;
    lines.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            lines += u'\n';
        } else {
            lines += text[i];
        }
    }
    lines += u'\n';
    return ToUtf8(lines);
}

void WriteOutputLines(std::u16string_view text) {
    WriteAll(STDOUT_FILENO, CommandOutputBytes(text));
}

void WriteErrorLines(std::u16string_view text) {
    WriteAll(STDERR_FILENO, CommandOutputBytes(text));
}

std::u16string ComputerName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return u"";
    return FromUtf8(name);
}

std::u16string LocalDateTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return u"";
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    return FromUtf8(std::string_view(text, n));
}

AppendFile::~AppendFile() {
    Close();
}

bool AppendFile::Open(const std::u16string& path) {
    Close();
    if (path.empty()) return false;
    int fd;
    do {
        fd = open(ToUtf8(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st {};
    // Records go to a plain file only (not a folder, a device or a pipe).
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

bool AppendFile::IsEmpty() const {
    struct stat st {};
    return IsOpen() && fstat(static_cast<int>(handle_), &st) == 0 && st.st_size == 0;
}

bool AppendFile::Append(std::string_view bytes) {
    if (!IsOpen()) return false;
    const int fd = static_cast<int>(handle_);
    struct stat before {};
    if (fstat(fd, &before) != 0) return false;
    ssize_t n;
    do {
        n = write(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(bytes.size())) return true;
    // A write that stopped short (the disk filled up) is taken back, so that
    // no half record stays in the file.
    if (n > 0) {
        while (ftruncate(fd, before.st_size) != 0 && errno == EINTR) {
        }
    }
    return false;
}

void AppendFile::Close() {
    if (!IsOpen()) return;
    close(static_cast<int>(handle_));
    handle_ = kNone;
}

}  // namespace rivo::platform
