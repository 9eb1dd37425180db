// The line reader of the profile function: a profile's bytes, fed in pieces
// as they are read, become lines of code page 932 text, whatever the file's
// encoding and however long its lines, with memory bounded.
//
// - LineSink: what receives the lines (and says which it can do without).
// - LineSplitter: encodings (a UTF-8 or UTF-16 byte-order mark), line ends,
//   and lines of any length kept within kMaxLineBytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace rivo::platform::ini {

// The most bytes of a line kept in memory. Blanks that trimming would drop
// anyway (before and after the line, around the "=" of a key line) are
// never kept, so a line of any length whose names and value start within
// this bound reads as Windows reads it; of a longer value, the part beyond
// the bound is never needed, since no caller's buffer comes near it.
inline constexpr size_t kMaxLineBytes = size_t{1} << 20;

// Receives the lines of a profile, each without its line end.
class LineSink {
  public:
    virtual ~LineSink() = default;
    // Takes the next line; false once no more are needed.
    virtual bool Line(std::string_view line) = 0;
    // Whether lines that do not open with "[" (after blanks) are of no use
    // now: such lines may then be skipped unread.
    virtual bool SkipsPlainLines() const = 0;
};

// Splits a profile's bytes, fed in pieces, into lines of code page 932 text
// and hands each to its sink.
class LineSplitter {
  public:
    explicit LineSplitter(LineSink& sink);
    ~LineSplitter();
    LineSplitter(const LineSplitter&) = delete;
    LineSplitter& operator=(const LineSplitter&) = delete;

    // Takes the next piece; false once the sink needs no more.
    bool Feed(std::string_view bytes);
    // The end of the profile: its last line needs no line end.
    void Finish();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rivo::platform::ini
