// Fixed-point currency arithmetic with the platform's rounding and overflow.
#include "util/currency.h"

#include <cmath>

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {

namespace {

__extension__ typedef __int128 Int128;

int64_t Checked(Int128 value) {
    if (value > INT64_MAX || value < INT64_MIN) RaiseError(kErrOverflow);
    return static_cast<int64_t>(value);
}

}  // namespace

Currency Currency::FromLong(int64_t whole) {
    return FromScaled(Checked(static_cast<Int128>(whole) * kScale));
}

Currency Currency::FromDouble(double value) {
    if (!std::isfinite(value)) RaiseError(kErrOverflow);
    // Scale in long double so that the product is exact enough to see ties,
    // then round half to even as the platform's currency conversion does.
    long double scaled = static_cast<long double>(value) * kScale;
    if (scaled >= 9.2233720368547758e18L || scaled < -9.2233720368547758e18L) {
        RaiseError(kErrOverflow);
    }
    return FromScaled(static_cast<int64_t>(std::nearbyintl(scaled)));
}

double Currency::ToDouble() const {
    return static_cast<double>(scaled_) / kScale;
}

int32_t Currency::ToLong() const {
    int64_t whole = scaled_ / kScale;
    int64_t rest = scaled_ % kScale;  // same sign as scaled_
    int64_t half = kScale / 2;
    if (rest > half || (rest == half && (whole & 1) != 0)) {
        ++whole;
    } else if (rest < -half || (rest == -half && (whole & 1) != 0)) {
        --whole;
    }
    if (whole > INT32_MAX || whole < INT32_MIN) RaiseError(kErrOverflow);
    return static_cast<int32_t>(whole);
}

Currency Currency::Truncated() const {
    return FromScaled(scaled_ / kScale * kScale);
}

Currency Currency::Abs() const {
    return scaled_ < 0 ? FromScaled(Checked(-static_cast<Int128>(scaled_))) : *this;
}

std::u16string Currency::Text() const {
    Int128 v = scaled_;
    bool negative = v < 0;
    if (negative) v = -v;
    long long whole = static_cast<long long>(v / kScale);
    int fraction = static_cast<int>(v % kScale);
    std::string text = (negative ? "-" : "") + std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction + kScale).substr(1);
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return FromUtf8(text);
}

Currency operator+(Currency a, Currency b) {
    return Currency::FromScaled(Checked(static_cast<Int128>(a.scaled_) + b.scaled_));
}

Currency operator-(Currency a, Currency b) {
    return Currency::FromScaled(Checked(static_cast<Int128>(a.scaled_) - b.scaled_));
}

Currency operator*(Currency a, int64_t factor) {
    return Currency::FromScaled(Checked(static_cast<Int128>(a.scaled_) * factor));
}

}  // namespace rivo
