// Text encodings at the edges of the core. Text inside the core is UTF-16;
// POSIX paths and the environment are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace rivo {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// Appends the UTF-8 form of `text` to `out` (unpaired surrogates as U+FFFD).
void AppendUtf8(std::string& out, std::u16string_view text);
// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::u16string FromUtf8(std::string_view text);

// ASCII-only letter-case folding, as Windows matches names.
char16_t AsciiLower(char16_t c);
char AsciiLower(char c);
std::u16string AsciiLower(std::u16string_view text);
std::string AsciiLower(std::string_view text);
bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Whether `text` begins with `prefix` (letter case counts).
bool StartsWith(std::u16string_view text, std::u16string_view prefix);
bool StartsWith(std::string_view text, std::string_view prefix);

// Removes leading and trailing blanks (U+0020 only).
std::u16string TrimBlanks(std::u16string_view text);

// Decimal text of an integer, with a leading minus sign when negative.
std::u16string DecimalText(long long value);

}  // namespace rivo
