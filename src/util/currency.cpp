// Fixed-point currency arithmetic with the platform's rounding and overflow.
#include "util/currency.h"

#include <cmath>

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {

namespace {

// 64-bit arithmetic with every overflow raising error 6; the compiler's
// checked built-ins give the same answer on 32- and 64-bit targets.
int64_t CheckedAdd(int64_t a, int64_t b) {
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum)) RaiseError(kErrOverflow);
    return sum;
}

int64_t CheckedSub(int64_t a, int64_t b) {
    int64_t difference;
    if (__builtin_sub_overflow(a, b, &difference)) RaiseError(kErrOverflow);
    return difference;
}

int64_t CheckedMul(int64_t a, int64_t b) {
    int64_t product;
    if (__builtin_mul_overflow(a, b, &product)) RaiseError(kErrOverflow);
    return product;
}

}  // namespace

Currency Currency::FromLong(int64_t whole) {
    return FromScaled(CheckedMul(whole, kScale));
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
    return scaled_ < 0 ? FromScaled(CheckedSub(0, scaled_)) : *this;
}

std::u16string Currency::Text() const {
    bool negative = scaled_ < 0;
    // The magnitude in unsigned arithmetic, where the smallest amount's has
    // room too.
    uint64_t v = negative ? 0 - static_cast<uint64_t>(scaled_) : static_cast<uint64_t>(scaled_);
    unsigned long long whole = v / kScale;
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
    return Currency::FromScaled(CheckedAdd(a.scaled_, b.scaled_));
}

Currency operator-(Currency a, Currency b) {
    return Currency::FromScaled(CheckedSub(a.scaled_, b.scaled_));
}

Currency operator*(Currency a, int64_t factor) {
    return Currency::FromScaled(CheckedMul(a.scaled_, factor));
}

}  // namespace rivo
