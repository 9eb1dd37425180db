// Text helpers of the common module: Len_Byte, Null_Str, Split_Str and
// Trim_Null. Positions and lengths that this tool keeps in 16 bits raise
// error 6 when they leave that range, as the callers expect.
#include "util/string_helpers.h"

#include <algorithm>

#include "util/cp932.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {

namespace {

constexpr size_t kInt16Max = 32767;

// A 16-bit quantity, as this tool keeps it: beyond 32767 it overflows.
size_t Checked16(size_t n) {
    if (n > kInt16Max) RaiseError(kErrOverflow);
    return n;
}

// 1-based position of the first occurrence of sep in text, 0 when absent.
size_t InStr(std::u16string_view text, std::u16string_view sep) {
    if (text.empty()) return 0;
    size_t p = text.find(sep);
    return p == std::u16string_view::npos ? 0 : p + 1;
}

}  // namespace

int16_t Len_Byte(const std::u16string& Text) {
    return static_cast<int16_t>(Checked16(Cp932ByteLength(Text)));
}

std::u16string Null_Str(const Value& Value, int16_t MaxLen, Boolean PadFlg) {
    if (Value.IsNull()) return u"";
    std::u16string s = TrimBlanks(Value.Text());
    // Every caller of the system passes MaxLen 0; the byte length is only
    // measured (and can only overflow) when a width is asked for.
    if (MaxLen == 0 || Len_Byte(s) <= MaxLen) return s;

    // The longest prefix that fits MaxLen bytes; a double-byte character that
    // would straddle the limit is left out whole. Byte lengths of code page
    // 932 add up character by character, so the prefix is measured
    // incrementally instead of converting every prefix anew.
    size_t count = 0;
    long bytes = 0;
    while (count < s.size()) {
        long next = bytes + static_cast<long>(Cp932ByteLength(std::u16string_view(&s[count], 1)));
        if (next > MaxLen) break;
        bytes = next;
        ++count;
    }
    std::u16string t = s.substr(0, count);
    if (PadFlg == kTrue && bytes < MaxLen) t.append(static_cast<size_t>(MaxLen - bytes), u' ');
    return t;
}

Boolean Split_Str(std::u16string Text, std::u16string Sep, std::u16string& LeftStr,
                  std::u16string& RightStr, int16_t SplitMode) {
    // Text and Sep are private copies, so LeftStr may be the caller's Text.
    LeftStr.clear();
    RightStr.clear();
    if (TrimBlanks(Text).empty()) return kFalse;
    if (SplitMode != 0 && SplitMode != -1) return kFalse;

    size_t p = Checked16(InStr(Text, Sep));
    size_t l = Checked16(Sep.size());
    if (p == 0) {
        LeftStr = Text;
        return kTrue;
    }
    if (SplitMode == 0) {
        LeftStr = Text.substr(0, p - 1);
        RightStr = Text.substr(std::min(Checked16(p + l) - 1, Text.size()));
        return kTrue;
    }
    if (Sep.empty()) {
        // An empty separator occurs everywhere; its last occurrence is at the
        // end, so the whole text is the part before it. (Searching on would
        // never end.)
        LeftStr = Text;
        return kTrue;
    }
    // R, the rest after each occurrence in turn, is kept as an offset into
    // Text; Q is the 1-based position of the next occurrence within R.
    size_t r = 0;
    for (;;) {
        size_t found = Text.find(Sep, r);
        if (found == std::u16string::npos) break;
        size_t q = Checked16(found - r + 1);
        r += Checked16(q + l) - 1;
    }
    RightStr = Text.substr(r);
    LeftStr = Text.substr(0, r - l);
    return kTrue;
}

std::u16string Trim_Null(const Value& Value, std::u16string& FindChr,
                         const std::u16string& ReplChr) {
    if (FindChr.empty()) FindChr = std::u16string(1, u'\0');
    std::u16string s = Value.IsNull() ? std::u16string() : Value.Text();
    if (FindChr.size() == 1 && !ReplChr.empty()) {
        for (auto& c : s) {
            if (c == FindChr[0]) c = ReplChr[0];
        }
    }
    return TrimBlanks(s);
}

}  // namespace rivo
