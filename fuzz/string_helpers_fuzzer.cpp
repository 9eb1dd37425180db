// Fuzzes Split_Str, Trim_Null, Null_Str and Len_Byte with arbitrary texts:
// no crash, no hang, only overflow errors, and the answers fit together
// (the parts and the separator give back the text, a cleaned text has no
// blanks at its ends, a width cut fits its width).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "util/runtime_error.h"
#include "util/string_helpers.h"
#include "util/text.h"

using rivo::fuzz::Check;

namespace {

void FuzzSplit(const std::u16string& text, const std::u16string& sep, int16_t mode) {
    std::u16string left = u"x", right = u"y";
    rivo::Boolean ok = rivo::Split_Str(text, sep, left, right, mode);
    if (ok == rivo::kFalse) {
        Check(left.empty() && right.empty(), "no parts without a split");
        Check(rivo::TrimBlanks(text).empty() || (mode != 0 && mode != -1), "split refused");
        return;
    }
    Check(ok == rivo::kTrue, "Split_Str answers True or False");
    if (text.find(sep) == std::u16string::npos) {
        Check(left == text && right.empty(), "no separator: the whole text");
    } else if (!sep.empty()) {
        Check(left + sep + right == text, "parts and separator give back the text");
        if (mode == 0) Check(left.find(sep) == std::u16string::npos, "first occurrence");
        if (mode == -1) Check(right.find(sep) == std::u16string::npos, "last occurrence");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    int16_t mode = static_cast<int16_t>(in.ConsumeIntegralInRange<int>(-2, 1));
    int16_t maxLen = static_cast<int16_t>(in.ConsumeIntegralInRange<int>(-2, 64));
    rivo::Boolean pad = in.ConsumeBool() ? rivo::kTrue : rivo::kFalse;
    std::u16string sep = rivo::fuzz::TakeText(in, 3);
    std::u16string find = rivo::fuzz::TakeText(in, 2);
    std::u16string repl = rivo::fuzz::TakeText(in, 2);
    std::u16string text = rivo::fuzz::TakeText(in, 400);

    try {
        FuzzSplit(text, sep, mode);

        std::u16string findChr = find;
        std::u16string cleaned = rivo::Trim_Null(rivo::Value::String(text), findChr, repl);
        Check(cleaned.size() <= text.size(), "Trim_Null never lengthens");
        Check(cleaned.empty() || (cleaned.front() != u' ' && cleaned.back() != u' '),
              "Trim_Null trims");
        Check(!findChr.empty(), "an empty FindChr becomes NUL");

        std::u16string s = rivo::Null_Str(rivo::Value::String(text), maxLen, pad);
        if (maxLen > 0) {
            int16_t bytes = rivo::Len_Byte(s);
            bool fits = rivo::Len_Byte(rivo::TrimBlanks(text)) <= maxLen;
            Check(bytes <= maxLen, "Null_Str fits its width");
            if (!fits && pad == rivo::kTrue) Check(bytes == maxLen, "padded to the width");
        }
    } catch (const rivo::RuntimeError& e) {
        Check(e.Number() == rivo::kErrOverflow, "only overflow errors");
    }
    return 0;
}
