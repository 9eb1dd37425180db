// Fuzzes Decimal with texts mostly made of digits, signs and points: a text
// that reads as a Decimal gives a text that reads back as the same value, the
// order agrees with the numbers, and the conversions raise nothing but
// overflow.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "util/decimal.h"
#include "util/runtime_error.h"
#include "util/text.h"

using rivo::Decimal;
using rivo::fuzz::Check;

namespace {

std::u16string TakeNumberText(FuzzedDataProvider& in) {
    size_t units = in.ConsumeIntegralInRange<size_t>(0, 48);
    std::u16string text;
    for (size_t i = 0; i < units && in.remaining_bytes() > 0; ++i) {
        text += static_cast<char16_t>(
            u"0123456789012345678.-+ e"[in.ConsumeIntegralInRange<int>(0, 23)]);
    }
    return text;
}

template <typename F>
void OnlyOverflow(F&& convert) {
    try {
        convert();
    } catch (const rivo::RuntimeError& e) {
        Check(e.Number() == rivo::kErrOverflow, "conversions raise only overflow");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    std::optional<Decimal> a = Decimal::Parse(TakeNumberText(in));
    std::optional<Decimal> b = Decimal::Parse(TakeNumberText(in));
    if (!a) return 0;

    std::optional<Decimal> again = Decimal::Parse(a->Text());
    Check(again.has_value() && *again == *a, "the text reads back as the same value");
    Check(a->Scale() >= 0 && a->Scale() <= Decimal::kMaxScale, "scale 0 to 28");

    const double x = a->ToDouble();
    std::string text = rivo::ToUtf8(a->Text());
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    Check(x == expected, "CDbl is the nearest double");

    OnlyOverflow([&] { (void)a->ToInteger(); });
    OnlyOverflow([&] { (void)a->ToLong(); });
    OnlyOverflow([&] { (void)a->ToCurrency(); });
    try {
        int32_t whole = a->ToLong();
        Check(std::fabs(static_cast<double>(whole) - x) <= 0.5 + std::fabs(x) * 1e-15,
              "CLng is the nearest integer");
    } catch (const rivo::RuntimeError&) {
    }

    if (b) {
        const int order = Decimal::Compare(*a, *b);
        Check(order == -Decimal::Compare(*b, *a), "the order is antisymmetric");
        const double y = b->ToDouble();
        if (x < y) Check(order < 0, "the order agrees with the numbers");
        if (x > y) Check(order > 0, "the order agrees with the numbers");
    }
    return 0;
}
