// Drive C for one test. Off Windows it is a fresh folder that RIVO_DRIVE_C
// points at; on Windows it is the real drive C (in the test machine's own
// prefix), and what the test adds to it is removed again afterwards. Helpers
// lay out the host suite's files in it. Creating one also resets every
// program-wide value, so each test starts like a new process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rivo::test {

class TempDriveC {
  public:
    TempDriveC();
    ~TempDriveC();
    TempDriveC(const TempDriveC&) = delete;
    TempDriveC& operator=(const TempDriveC&) = delete;

    // The host path of drive C's root.
    const std::string& Root() const { return root_; }
    // Host path of a path below drive C given with "/" or "\" separators
    // ("TAWIN/TRVA.ini", "C:\\TAWIN\\TRVA.ini").
    std::string Path(std::string_view relative) const;

    void MakeDir(std::string_view relative) const;  // with parents
    void WriteBytes(std::string_view relative, std::string_view bytes) const;
    // Writes UTF-8 `text` converted to code page 932 (parents created).
    void WriteProfile(std::string_view relative, std::string_view text) const;

  private:
    // Set up and clean up drive C, each system its own way.
    void Claim();
    void Release();
    // Notes the outermost folder or file that making `target` adds to the
    // drive, so that Release can take it away again.
    void NoteNew(const std::string& target) const;

    std::string root_;
    std::string previous_;
    bool hadPrevious_ = false;
    std::vector<std::string> before_;         // Windows: the root's entries before the test
    mutable std::vector<std::string> added_;  // what the helpers added, outermost first
};

// UTF-8 text converted to code page 932 bytes.
std::string ToCp932(std::string_view utf8);

}  // namespace rivo::test
