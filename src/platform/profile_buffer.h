// The caller's-buffer rules of the profile function: how an answer goes
// into the buffer the caller gives, as Windows' function fills it.
//
// - CharLength: a character of code page 932 is never cut in two.
// - CopyOut: a value, cut to the buffer size less one, NUL-terminated.
// - ListWriter: a list of names, each ended by a NUL, the list by one more;
//   a list that does not fit answers the size less two.
// - DefaultText: the default, without its trailing blanks.
// The rest of the caller's buffer is always left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace rivo::platform::ini {

// The bytes of the character at i: 2 for a lead byte with a byte after it.
size_t CharLength(std::string_view s, size_t i);

// Copies as much of text as fits size - 1 bytes, never half a double-byte
// character, then a NUL; returns the bytes copied.
uint32_t CopyOut(std::string_view text, char* out, uint32_t size);

// Writes a list of names into the caller's buffer as they come: each ended
// by a NUL, the list by one more. A list that does not fit keeps as much of
// it as fits size - 2 bytes (the last name cut, never in the middle of a
// double-byte character), ends with two NULs and answers size - 2, as the
// Windows function documents.
class ListWriter {
  public:
    ListWriter(char* out, uint32_t size) : out_(out), size_(size) {}

    void Add(std::string_view name) {
        if (out_ == nullptr || size_ == 0 || cut_) return;
        name = name.substr(0, name.find('\0'));
        if (n_ + name.size() + 1 <= size_ - 1) {
            std::memcpy(out_ + n_, name.data(), name.size());
            n_ += name.size();
            out_[n_++] = '\0';
            return;
        }
        cut_ = true;
        if (size_ < 2) return;
        const size_t room = size_ - 2;
        for (size_t i = 0; i < name.size() && n_ < room;) {
            size_t len = CharLength(name, i);
            if (n_ + len > room) break;
            std::memcpy(out_ + n_, name.data() + i, len);
            n_ += len;
            i += len;
        }
        while (n_ < size_) out_[n_++] = '\0';
    }

    uint32_t Finish() {
        if (out_ == nullptr || size_ == 0) return 0;
        if (cut_) {
            if (size_ < 2) {
                out_[0] = '\0';
                return 0;
            }
            return size_ - 2;
        }
        out_[n_] = '\0';
        return static_cast<uint32_t>(n_);
    }

  private:
    char* out_;
    uint32_t size_;
    size_t n_ = 0;
    bool cut_ = false;
};

// The default as the caller receives it: without its trailing blanks.
std::string_view DefaultText(const char* defaultValue);

}  // namespace rivo::platform::ini
