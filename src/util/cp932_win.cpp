// Code page 932 conversions on Windows, through the system's own tables.
// The results match the other systems' conversion: a code unit without a
// code page 932 form (a surrogate half among them) becomes one "?", and a
// byte that starts no character becomes one U+FFFD.
#include <windows.h>

#include "util/cp932.h"

namespace rivo {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr UINT kCodePage = 932;

bool IsSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Appends the code page 932 form of a run of code units that holds no
// surrogate; "?" stands for a character without one.
void AppendRun(std::u16string_view run, std::string& out) {
    if (run.empty()) return;
    const auto* wide = reinterpret_cast<const wchar_t*>(run.data());
    const int length = static_cast<int>(run.size());
    int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0, "?",
                                nullptr);
    if (n <= 0) {
        out.append(run.size(), '?');
        return;
    }
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n));
    WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, length, &out[at], n, "?", nullptr);
}

// Decodes bytes that are all valid code page 932; false when one is not.
bool DecodeStrict(std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) return true;
    const int length = static_cast<int>(bytes.size());
    int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (n <= 0) return false;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n));
    MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), length,
                        reinterpret_cast<wchar_t*>(&out[at]), n);
    return true;
}

}  // namespace

std::string ToCp932(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsSurrogate(text[i])) continue;
        AppendRun(text.substr(start, i - start), out);
        out += '?';
        start = i + 1;
    }
    AppendRun(text.substr(start), out);
    return out;
}

std::u16string FromCp932(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    if (DecodeStrict(bytes, text)) return text;
    // Somewhere a byte is no code page 932: decode one character at a time.
    text.clear();
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const size_t width = IsCp932LeadByte(b) && i + 1 < bytes.size() ? 2 : 1;
        if (DecodeStrict(bytes.substr(i, width), text)) {
            i += width;
        } else {
            text += kReplacement;
            ++i;
        }
    }
    return text;
}

}  // namespace rivo
