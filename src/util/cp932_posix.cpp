// Code page 932 conversions off Windows, by table lookup. The tables are
// this system's own converter's answers (iconv), asked for every byte, byte
// pair and code unit while the program is built (cp932_tables.inc, from
// tools/generate/cp932_tables.cpp), so texts convert as iconv converts
// them, without loading its code page 932 module at run time: that load
// cost a start-up more than all of its conversions together. The tables
// are constant, so conversions are thread-safe without locking.
#include <cstdint>

#include "util/cp932.h"

namespace rivo {

namespace {

#include "cp932_tables.inc"

constexpr char16_t kReplacement = 0xFFFD;

// The bytes of a code unit: one below 0x100, else lead * 256 + second; 0
// when it has none (a surrogate half among them).
uint16_t Encoded(char16_t unit) {
    return kCp932Encode[kCp932EncodePage[unit >> 8]][unit & 0xFF];
}

}  // namespace

// Both conversions write into a text of the largest size the input can
// give and cut it to what was written: no appends one unit at a time.
std::string ToCp932(std::u16string_view text) {
    std::string out(text.size() * 2, '\0');
    size_t n = 0;
    for (char16_t unit : text) {
        if (unit < 0x80) {
            out[n++] = static_cast<char>(unit);
            continue;
        }
        const uint16_t bytes = Encoded(unit);
        if (bytes == 0) {
            // A code unit without a code page 932 form becomes one "?", as
            // the Windows conversion does; a character beyond the basic
            // plane is two of them.
            out[n++] = '?';
        } else if (bytes < 0x100) {
            out[n++] = static_cast<char>(bytes);
        } else {
            out[n++] = static_cast<char>(bytes >> 8);
            out[n++] = static_cast<char>(bytes & 0xFF);
        }
    }
    out.resize(n);
    return out;
}

std::u16string FromCp932(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    size_t n = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        const uint16_t single = kCp932Single[b];
        if (single == kCp932Lead && i + 1 < bytes.size()) {
            const uint16_t pair =
                kCp932Double[kCp932LeadRow[b] - 1][static_cast<unsigned char>(bytes[i + 1])];
            if (pair != kCp932Invalid) {
                text[n++] = static_cast<char16_t>(pair);
                ++i;
                continue;
            }
        }
        // A byte that starts no character (or a lead byte without its trail
        // byte) stands for itself as U+FFFD; conversion goes on after it.
        text[n++] = single == kCp932Lead || single == kCp932Invalid ? kReplacement
                                                                    : static_cast<char16_t>(single);
    }
    text.resize(n);
    return text;
}

}  // namespace rivo
