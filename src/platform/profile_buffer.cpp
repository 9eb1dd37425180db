// The caller's-buffer rules: a value, a list of names or the default put
// into the buffer the caller gives (see profile_buffer.h), and the public
// answers made of them alone.
//
// - CharLength, CopyOut, DefaultText.
// - AnswerDefault: no profile to read.
// - AnswerPreloaded: a key read ahead.
#include "platform/profile_buffer.h"

#include "platform/profile.h"
#include "util/cp932.h"

namespace rivo::platform {

namespace ini {

size_t CharLength(std::string_view s, size_t i) {
    return IsCp932LeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Copies as much of text as fits size - 1 bytes, never half a double-byte
// character, then a NUL; returns the bytes copied.
uint32_t CopyOut(std::string_view text, char* out, uint32_t size) {
    if (out == nullptr || size == 0) return 0;
    size_t room = size - 1;
    size_t n = 0;
    while (n < text.size()) {
        size_t len = CharLength(text, n);
        if (n + len > room) break;
        n += len;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<uint32_t>(n);
}

std::string_view DefaultText(const char* defaultValue) {
    std::string_view d = defaultValue != nullptr ? defaultValue : "";
    while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
    return d;
}
}  // namespace ini

using ini::CopyOut;
using ini::DefaultText;

uint32_t AnswerDefault(const ProfileRequest& request) {
    try {
        return CopyOut(DefaultText(request.defaultValue), request.returned, request.size);
    } catch (...) {
        return 0;
    }
}

bool AnswerPreloaded(const ProfileRequest& request, const PreloadedValue& value, uint32_t& answer) {
    if (!value.found) {
        answer = AnswerDefault(request);
        return true;
    }
    if (value.cut && request.size > value.value.size()) return false;
    answer = CopyOut(value.value, request.returned, request.size);
    return true;
}

}  // namespace rivo::platform
