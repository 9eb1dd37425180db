// A temporary drive C for one test: a fresh folder that RIVO_DRIVE_C points
// at, with helpers to lay out the host suite's files in it. Creating one also
// resets every program-wide value, so each test starts like a new process.
#pragma once

#include <string>
#include <string_view>

namespace rivo::test {

class TempDriveC {
  public:
    TempDriveC();
    ~TempDriveC();
    TempDriveC(const TempDriveC&) = delete;
    TempDriveC& operator=(const TempDriveC&) = delete;

    const std::string& Root() const { return root_; }
    // POSIX path of a path below drive C given with "/" or "\" separators
    // ("TAWIN/TRVA.ini", "C:\\TAWIN\\TRVA.ini").
    std::string Path(std::string_view relative) const;

    void MakeDir(std::string_view relative) const;  // with parents
    void WriteBytes(std::string_view relative, std::string_view bytes) const;
    // Writes UTF-8 `text` converted to code page 932 (parents created).
    void WriteProfile(std::string_view relative, std::string_view text) const;

  private:
    std::string root_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// UTF-8 text converted to code page 932 bytes.
std::string ToCp932(std::string_view utf8);

}  // namespace rivo::test
