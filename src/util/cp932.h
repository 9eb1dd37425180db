// Code page 932, the ANSI code page of the Japanese systems the tool serves:
// byte lengths of texts and the bytes of profile files. Conversions never
// fail: a character without a code page 932 form becomes one "?" byte, and
// bytes that are not valid code page 932 become U+FFFD, one per byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rivo {

// UTF-16 to code page 932 bytes.
std::string ToCp932(std::u16string_view text);
// Code page 932 bytes to UTF-16.
std::u16string FromCp932(std::string_view bytes);
// Number of code page 932 bytes of text (the size of ToCp932(text)).
size_t Cp932ByteLength(std::u16string_view text);
// True when b starts a double-byte character of code page 932.
bool IsCp932LeadByte(unsigned char b);

}  // namespace rivo
