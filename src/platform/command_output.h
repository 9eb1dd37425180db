// What the command-line modes need from the system besides the databases:
// standard output and standard error for their lines, the report file they
// append to, the computer's name and the local time for its records.
//
// Off Windows the lines are UTF-8 with LF line ends. On Windows they are in
// code page 932 with CR LF; rivo.exe is a GUI program, so a console it was
// started from is attached first (AttachConsole of the parent), and a
// handle that was redirected (a file, a pipe) is kept as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rivo::platform {

// Makes standard output and standard error reach the console the program
// was started from, when they are not redirected. Off Windows nothing to do.
void PrepareCommandOutput();

// The bytes written for `text`: each CR LF, CR or LF of it one line end of
// the system, and one more line end at the end.
std::string CommandOutputBytes(std::u16string_view text);

// Writes CommandOutputBytes(text) to standard output or standard error. A
// stream that is closed or fails is given up silently: the exit status and
// the report file still tell the outcome.
void WriteOutputLines(std::u16string_view text);
void WriteErrorLines(std::u16string_view text);

// The computer's name ("" when the system cannot tell).
std::u16string ComputerName();

// The local date and time as "yyyy/mm/dd hh:mm:ss".
std::u16string LocalDateTimeText();

// A file that records are appended to, each in one write: a record is in
// the file whole or not at all (a write that stops short is cut off again).
class AppendFile {
  public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens `path` (a path of the system, not of drive C) for appending,
    // creating it when missing. False when it cannot be opened.
    bool Open(const std::u16string& path);
    bool IsOpen() const { return handle_ != kNone; }
    // True when the file holds no byte now.
    bool IsEmpty() const;
    // Appends `bytes` in one write. False when they could not all be
    // written; the file then holds what it held before.
    bool Append(std::string_view bytes);
    void Close();

  private:
    static constexpr intptr_t kNone = -1;
    intptr_t handle_ = kNone;
};

}  // namespace rivo::platform
