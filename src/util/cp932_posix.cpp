// Code page 932 conversions off Windows, through iconv. Each thread keeps its own pair of
// conversion descriptors, so conversions are thread-safe without locking and
// cost no iconv_open per call. Code page 932 is stateless and its bytes below
// 0x80 are ASCII, so a text's leading ASCII run is copied as it is and only
// the rest goes through iconv: the names, keys and values that start-up
// converts are mostly ASCII, and an iconv call costs far more than a copy.
#include "util/cp932.h"

#include <errno.h>
#include <iconv.h>

#include <array>

#include "util/runtime_error.h"

namespace rivo {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            // The conversion cannot be set up (its module failed to load):
            // a run-time error the user can read, never the library's text.
            RaiseError(errno == ENOMEM ? kErrOutOfMemory : kErrDeviceIo);
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much of [in, in + inLeft) as possible into out (appending).
    // Returns 0 on success, else the errno of the first failure; in / inLeft
    // point at the offending input then.
    int Run(const char*& in, size_t& inLeft, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::array<char, 4096> chunk;
        while (inLeft > 0) {
            char* inp = const_cast<char*>(in);
            char* outp = chunk.data();
            size_t outLeft = chunk.size();
            size_t rc = iconv(cd_, &inp, &inLeft, &outp, &outLeft);
            int err = rc == static_cast<size_t>(-1) ? errno : 0;
            in = inp;
            out.append(chunk.data(), chunk.size() - outLeft);
            if (err != 0 && err != E2BIG) return err;
        }
        return 0;
    }

  private:
    iconv_t cd_;
};

// The UTF-16 side is named UCS-2LE, which glibc converts itself, where
// UTF-16LE is a module of its own to load at the first conversion. Code
// page 932 has characters of the basic plane only, so nothing is lost: a
// surrogate half is no UCS-2 character, and becomes one "?" as a
// character beyond the basic plane would in UTF-16.
Converter& ToCp932Converter() {
    thread_local Converter c("CP932", "UCS-2LE");
    return c;
}

Converter& FromCp932Converter() {
    thread_local Converter c("UCS-2LE", "CP932");
    return c;
}

std::string ToUtf16LeBytes(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

// The length of the leading run of ASCII code units (bytes) of a text.
size_t AsciiPrefix(std::u16string_view text) {
    size_t n = 0;
    while (n < text.size() && text[n] < 0x80) ++n;
    return n;
}

size_t AsciiPrefix(std::string_view bytes) {
    size_t n = 0;
    while (n < bytes.size() && static_cast<unsigned char>(bytes[n]) < 0x80) ++n;
    return n;
}

}  // namespace

std::string ToCp932(std::u16string_view text) {
    const size_t ascii = AsciiPrefix(text);
    std::string out(ascii, '\0');
    for (size_t i = 0; i < ascii; ++i) out[i] = static_cast<char>(text[i]);
    if (ascii == text.size()) return out;
    out.reserve(ascii + (text.size() - ascii) * 2);
    std::string in = ToUtf16LeBytes(text.substr(ascii));
    const char* p = in.data();
    size_t left = in.size();
    Converter& conv = ToCp932Converter();
    while (left > 0) {
        if (conv.Run(p, left, out) == 0) break;
        // A code unit without a code page 932 form (a surrogate half among
        // them) becomes one "?", as the Windows conversion does.
        out += '?';
        size_t skip = left < 2 ? left : 2;
        p += skip;
        left -= skip;
    }
    return out;
}

std::u16string FromCp932(std::string_view bytes) {
    const size_t ascii = AsciiPrefix(bytes);
    std::u16string text(ascii, u'\0');
    for (size_t i = 0; i < ascii; ++i) text[i] = static_cast<char16_t>(bytes[i]);
    if (ascii == bytes.size()) return text;
    text.reserve(bytes.size());
    Converter& conv = FromCp932Converter();
    std::string out;
    const char* p = bytes.data() + ascii;
    size_t left = bytes.size() - ascii;
    while (left > 0) {
        out.clear();
        int err = conv.Run(p, left, out);
        for (size_t i = 0; i + 1 < out.size(); i += 2) {
            text += static_cast<char16_t>(static_cast<unsigned char>(out[i]) |
                                          (static_cast<unsigned char>(out[i + 1]) << 8));
        }
        if (err == 0) break;
        // A byte that starts no character (or a lead byte without its trail
        // byte) stands for itself as U+FFFD; conversion goes on after it.
        text += kReplacement;
        ++p;
        --left;
    }
    return text;
}

}  // namespace rivo
