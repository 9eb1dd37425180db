// Text helpers of the common module: cleaning fixed buffers filled by
// Windows (Trim_Null), splitting at a separator (Split_Str), Null-safe field
// text (Null_Str) and byte length in code page 932 (Len_Byte).
#pragma once

#include <cstdint>
#include <string>

#include "util/boolean.h"
#include "util/value.h"

namespace rivo {

// Byte length of Text in code page 932; more than 32767 bytes raises 6.
int16_t Len_Byte(const std::u16string& Text);

// Trimmed text of Value ("" for Null), cut to MaxLen bytes when MaxLen is
// not 0 and padded with blanks to MaxLen when PadFlg is exactly True.
std::u16string Null_Str(const Value& Value, int16_t MaxLen, Boolean PadFlg);

// Splits Text at the first (SplitMode 0) or last (SplitMode -1) occurrence of
// Sep. Text may be the same variable as LeftStr.
Boolean Split_Str(std::u16string Text, std::u16string Sep, std::u16string& LeftStr,
                  std::u16string& RightStr, int16_t SplitMode);

// Replaces every character equal to FindChr by the first character of
// ReplChr and trims; an empty FindChr becomes NUL and is written back.
std::u16string Trim_Null(const Value& Value, std::u16string& FindChr,
                         const std::u16string& ReplChr);

}  // namespace rivo
