// Fuzzes Null_Int and Null_Date with arbitrary texts and patterns: the only
// failure allowed to reach the caller is the overflow of Null_Int, and a
// date formatted as yyyy/mm/dd always has that shape.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "util/runtime_error.h"
#include "util/value_conversion.h"

using rivo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::u16string fmt = rivo::fuzz::TakeText(in, 12);
    std::u16string text = rivo::fuzz::TakeText(in, 200);
    rivo::Value value = rivo::Value::String(text);

    try {
        int16_t n = rivo::Null_Int(value);
        (void)n;
    } catch (const rivo::RuntimeError& e) {
        Check(e.Number() == rivo::kErrOverflow, "Null_Int raises only overflow");
    }
    if (in.remaining_bytes() == 0 && text.empty()) {
        Check(rivo::Null_Int(value) == 0, "the empty text is 0");
    }

    std::u16string date = rivo::Null_Date(value, u"yyyy/mm/dd");
    if (!date.empty()) {
        Check(date.size() == 10 && date[4] == u'/' && date[7] == u'/', "yyyy/mm/dd shape");
        for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            Check(date[i] >= u'0' && date[i] <= u'9', "digits in a date");
        }
        // A date is never numeric.
        Check(rivo::Null_Int(value) == 0, "dates are not numeric");
    }
    (void)rivo::Null_Date(value, fmt);
    return 0;
}
