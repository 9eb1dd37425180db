// The command-line modes' output, report file, computer name and time on
// Windows. rivo.exe is a GUI program: started from a console it has no
// standard output until it attaches to that console.
#include <windows.h>

#include "platform/command_output.h"
#include "platform/error_output.h"
#include "platform/wide.h"
#include "util/cp932.h"
#include "util/text.h"

namespace rivo::platform {

namespace {

bool Usable(HANDLE h) {
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void WriteAll(DWORD which, const std::string& bytes) {
    HANDLE h = GetStdHandle(which);
    if (!Usable(h)) return;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written,
                       nullptr) ||
            written == 0) {
            return;
        }
        done += written;
    }
}

HANDLE AsHandle(intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

}  // namespace

void PrepareCommandOutput() {
    const bool outUsable = Usable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool errUsable = Usable(GetStdHandle(STD_ERROR_HANDLE));
    if (outUsable && errUsable) return;  // both redirected: nothing to attach
    // Started from a console: write to it. Started otherwise (a scheduled
    // task, Explorer), there is none, and the report file is the record.
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    if (!outUsable) SetStdHandle(STD_OUTPUT_HANDLE, console);
    if (!errUsable) SetStdHandle(STD_ERROR_HANDLE, console);
}

// The same bytes as the error report: code page 932, one CR LF a line.
std::string CommandOutputBytes(std::u16string_view text) {
    return ErrorReportBytes(text);
}

void WriteOutputLines(std::u16string_view text) {
    WriteAll(STD_OUTPUT_HANDLE, CommandOutputBytes(text));
}

void WriteErrorLines(std::u16string_view text) {
    WriteAll(STD_ERROR_HANDLE, CommandOutputBytes(text));
}

std::u16string ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size)) return u"";
    return FromWide(std::wstring_view(name, size));
}

std::u16string LocalDateTimeText() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    auto two = [](unsigned v) {
        return std::u16string{static_cast<char16_t>(u'0' + v / 10 % 10),
                              static_cast<char16_t>(u'0' + v % 10)};
    };
    return two(t.wYear / 100u) + two(t.wYear) + u"/" + two(t.wMonth) + u"/" + two(t.wDay) + u" " +
           two(t.wHour) + u":" + two(t.wMinute) + u":" + two(t.wSecond);
}

AppendFile::~AppendFile() {
    Close();
}

bool AppendFile::Open(const std::u16string& path) {
    Close();
    if (path.empty()) return false;
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end
    // of the file as one piece, whoever else appends.
    HANDLE h = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    return true;
}

bool AppendFile::IsEmpty() const {
    LARGE_INTEGER size{};
    return IsOpen() && GetFileSizeEx(AsHandle(handle_), &size) && size.QuadPart == 0;
}

bool AppendFile::Append(std::string_view bytes) {
    if (!IsOpen()) return false;
    DWORD written = 0;
    return WriteFile(AsHandle(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) &&
           written == bytes.size();
}

void AppendFile::Close() {
    if (!IsOpen()) return;
    CloseHandle(AsHandle(handle_));
    handle_ = kNone;
}

}  // namespace rivo::platform
