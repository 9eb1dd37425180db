// Fixed-point currency arithmetic with the rounding and overflow of Windows'
// OLE Automation currency.
#include "util/currency.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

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
    // then round half to even as Windows' currency conversion does.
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

double ParseDriverNumber(std::u16string_view text) {
    std::u16string t = TrimBlanks(text);
    // Checked here character by character: the library's readers would also
    // take "nan", "inf" or hexadecimal, and stop quietly at the first
    // character they do not know.
    size_t i = 0;
    auto digits = [&](std::string* run) {
        size_t start = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') *run += static_cast<char>(t[i++]);
        return i - start;
    };
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    std::string whole, fraction, exponent;
    size_t mantissa = digits(&whole);
    if (i < t.size() && t[i] == u'.') {
        ++i;
        mantissa += digits(&fraction);
    }
    bool complete = mantissa > 0;
    bool exponentNegative = false;
    if (complete && i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) exponentNegative = t[i++] == u'-';
        complete = digits(&exponent) > 0;
    }
    if (!complete || i != t.size()) RaiseError(kErrTypeMismatch);
    const std::string ascii = (negative ? "-" : "") + whole + "." + fraction + "e" +
                              (exponentNegative ? "-" : "") + (exponent.empty() ? "0" : exponent);
    double value = 0;
    auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large, or so small that it is zero: the place of the first
        // significant digit tells which.
        size_t wholeAt = whole.find_first_not_of('0');
        long long place = wholeAt != std::string::npos
                              ? static_cast<long long>(whole.size() - wholeAt)
                              : -static_cast<long long>(fraction.find_first_not_of('0'));
        size_t exponentAt = exponent.find_first_not_of('0');
        bool exponentLarge = exponentAt != std::string::npos && exponent.size() - exponentAt > 6;
        long long power = 0;
        if (exponentLarge) {
            power = 1000000;
        } else {
            for (char digit : exponent) power = power * 10 + (digit - '0');
        }
        if (exponentNegative) power = -power;
        if (place + power > 0) RaiseError(kErrOverflow);
        return negative ? -0.0 : 0.0;
    }
    if (ec != std::errc() || end != ascii.data() + ascii.size()) RaiseError(kErrTypeMismatch);
    if (!std::isfinite(value)) RaiseError(kErrOverflow);
    return value;
}

// Exact decimal text ("-12.3456", "7", ".5") as currency, rounding a fifth
// decimal and beyond to the nearest 0.0001 with ties to even. Text with an
// exponent is read as a floating-point number; nothing else is a number.
Currency ParseCurrency(std::u16string_view text) {
    std::u16string t = TrimBlanks(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    // The magnitude, unsigned: 2^63 (the smallest amount's) must fit.
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    uint64_t scaled = 0;
    int fractionDigits = 0;
    bool seenPoint = false, seenDigit = false, roundUp = false, tie = false, beyondTie = false;
    bool exact = true;
    for (; i < t.size(); ++i) {
        char16_t c = t[i];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            int digit = c - u'0';
            if (!seenPoint || fractionDigits < 4) {
                // Digits only ever make the magnitude larger, so one beyond
                // the limit can never come back into range.
                if (scaled > (kLimit - digit) / 10) RaiseError(kErrOverflow);
                scaled = scaled * 10 + digit;
                if (seenPoint) ++fractionDigits;
            } else if (fractionDigits == 4) {
                roundUp = digit > 5;
                tie = digit == 5;
                ++fractionDigits;
            } else if (digit != 0) {
                beyondTie = true;
            }
        } else {
            exact = false;
            break;
        }
    }
    if (!exact || !seenDigit) return Currency::FromDouble(ParseDriverNumber(t));
    for (; fractionDigits < 4; ++fractionDigits) {
        if (scaled > kLimit / 10) RaiseError(kErrOverflow);
        scaled *= 10;
    }
    if (tie) {
        if (beyondTie || (scaled & 1) != 0) roundUp = true;
    }
    if (roundUp) scaled += 1;
    if (scaled > (negative ? kLimit : kLimit - 1)) RaiseError(kErrOverflow);
    return Currency::FromScaled(negative ? static_cast<int64_t>(0 - scaled)
                                         : static_cast<int64_t>(scaled));
}

}  // namespace rivo
