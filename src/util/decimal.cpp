// Decimal arithmetic on three 32-bit limbs. Only what the conversions need is
// here: reading exact text, dropping digits of the fraction with rounding half
// to even, and comparing. No 128-bit integer type is used, so the code is the
// same for the 32-bit Windows build.
#include "util/decimal.h"

#include <charconv>
#include <limits>
#include <string>

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {

namespace {

using Magnitude = Decimal::Magnitude;

// m = m * factor + addend; false when the result needs more than 96 bits
// (m is then left unspecified).
bool MulAdd(Magnitude& m, uint32_t factor, uint32_t addend) {
    uint64_t carry = addend;
    for (uint32_t& limb : m) {
        uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
        limb = static_cast<uint32_t>(product);
        carry = product >> 32;
    }
    return carry == 0;
}

// m = m / divisor; answers the remainder.
uint32_t DivMod(Magnitude& m, uint32_t divisor) {
    uint64_t remainder = 0;
    for (size_t i = m.size(); i-- > 0;) {
        uint64_t part = (remainder << 32) | m[i];
        m[i] = static_cast<uint32_t>(part / divisor);
        remainder = part % divisor;
    }
    return static_cast<uint32_t>(remainder);
}

int CompareMagnitudes(const Magnitude& a, const Magnitude& b) {
    for (size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

bool MagnitudeIsZero(const Magnitude& m) {
    return m[0] == 0 && m[1] == 0 && m[2] == 0;
}

// Drops `digits` decimal digits of m, rounding half to even.
Magnitude DropDigits(Magnitude m, int digits) {
    if (digits <= 0) return m;
    uint32_t last = 0;
    bool sticky = false;
    for (int i = 0; i < digits; ++i) {
        sticky = sticky || last != 0;
        last = DivMod(m, 10);
    }
    if (last > 5 || (last == 5 && (sticky || (m[0] & 1) != 0))) {
        // The quotient is smaller than the original magnitude: no carry out.
        MulAdd(m, 1, 1);
    }
    return m;
}

// Drops `digits` decimal digits of m towards zero; *rest tells whether any
// dropped digit was not zero.
Magnitude TruncateDigits(Magnitude m, int digits, bool* rest) {
    *rest = false;
    for (int i = 0; i < digits; ++i) {
        if (DivMod(m, 10) != 0) *rest = true;
    }
    return m;
}

}  // namespace

std::optional<Decimal> Decimal::Parse(std::u16string_view text) {
    std::u16string_view t = text;
    while (!t.empty() && (t.front() == u' ' || t.front() == u'\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == u' ' || t.back() == u'\t')) t.remove_suffix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t.remove_prefix(1);
    }
    std::string digits;
    size_t wholeDigits = 0;
    bool point = false;
    for (char16_t c : t) {
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            // Leading zeros of the whole part carry nothing.
            if (!point && digits.empty() && c == u'0') continue;
            digits += static_cast<char>(c);
            if (!point) ++wholeDigits;
        } else {
            return std::nullopt;
        }
    }
    bool anyDigit = t.find_first_of(u"0123456789") != std::u16string_view::npos;
    if (!anyDigit) return std::nullopt;

    const size_t fractionDigits = digits.size() - wholeDigits;
    size_t keep = std::min<size_t>(fractionDigits, kMaxScale);
    for (;;) {
        Magnitude m{};
        bool fits = true;
        for (size_t i = 0; i < wholeDigits + keep && fits; ++i) {
            fits = MulAdd(m, 10, static_cast<uint32_t>(digits[i] - '0'));
        }
        if (fits && keep < fractionDigits) {
            // Round half to even on the first dropped digit and the rest.
            size_t at = wholeDigits + keep;
            int first = digits[at] - '0';
            bool rest = digits.find_first_not_of('0', at + 1) != std::string::npos;
            if (first > 5 || (first == 5 && (rest || (m[0] & 1) != 0))) fits = MulAdd(m, 1, 1);
        }
        if (fits) {
            Decimal d;
            d.magnitude_ = m;
            d.scale_ = static_cast<uint8_t>(keep);
            d.negative_ = negative && !MagnitudeIsZero(m);
            return d;
        }
        if (keep == 0) return std::nullopt;
        --keep;
    }
}

Decimal Decimal::FromLong(int64_t value) {
    Decimal d;
    uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    d.magnitude_ = {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32), 0};
    d.negative_ = value < 0;
    return d;
}

std::u16string Decimal::Text() const {
    std::string digits;
    Magnitude m = magnitude_;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + DivMod(m, 10)));
    } while (!MagnitudeIsZero(m));
    if (digits.size() < static_cast<size_t>(scale_) + 1) {
        digits.insert(0, static_cast<size_t>(scale_) + 1 - digits.size(), '0');
    }
    std::string whole = digits.substr(0, digits.size() - scale_);
    std::string fraction = digits.substr(digits.size() - scale_);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string out = (negative_ ? "-" : "") + whole;
    if (!fraction.empty()) out += "." + fraction;
    return FromUtf8(out);
}

double Decimal::ToDouble() const {
    // The exact text read back gives the correctly rounded double.
    std::string text = ToUtf8(Text());
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Decimal::Magnitude Decimal::RoundedWhole() const {
    return DropDigits(magnitude_, scale_);
}

int16_t Decimal::ToInteger() const {
    int32_t whole = ToLong();
    if (whole < std::numeric_limits<int16_t>::min() ||
        whole > std::numeric_limits<int16_t>::max()) {
        RaiseError(kErrOverflow);
    }
    return static_cast<int16_t>(whole);
}

int32_t Decimal::ToLong() const {
    Magnitude m = RoundedWhole();
    const uint32_t limit = negative_ ? 0x80000000u : 0x7FFFFFFFu;
    if (m[1] != 0 || m[2] != 0 || m[0] > limit) RaiseError(kErrOverflow);
    return negative_ ? static_cast<int32_t>(0 - static_cast<int64_t>(m[0]))
                     : static_cast<int32_t>(m[0]);
}

Currency Decimal::ToCurrency() const {
    Magnitude m = magnitude_;
    if (scale_ > 4) {
        m = DropDigits(m, scale_ - 4);
    } else {
        for (int i = scale_; i < 4; ++i) {
            if (!MulAdd(m, 10, 0)) RaiseError(kErrOverflow);
        }
    }
    const uint64_t limit = negative_ ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    const uint64_t low = (static_cast<uint64_t>(m[1]) << 32) | m[0];
    if (m[2] != 0 || low > limit) RaiseError(kErrOverflow);
    return Currency::FromScaled(negative_ ? static_cast<int64_t>(0 - low)
                                          : static_cast<int64_t>(low));
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    const bool aNegative = a.negative_ && !a.IsZero();
    const bool bNegative = b.negative_ && !b.IsZero();
    if (aNegative != bNegative) return aNegative ? -1 : 1;
    // Bring the finer scale down to the coarser one; digits it loses decide
    // only between otherwise equal magnitudes.
    int order = 0;
    bool rest = false;
    if (a.scale_ > b.scale_) {
        order = CompareMagnitudes(TruncateDigits(a.magnitude_, a.scale_ - b.scale_, &rest),
                                  b.magnitude_);
        if (order == 0 && rest) order = 1;
    } else {
        order = CompareMagnitudes(a.magnitude_,
                                  TruncateDigits(b.magnitude_, b.scale_ - a.scale_, &rest));
        if (order == 0 && rest) order = -1;
    }
    return aNegative ? -order : order;
}

}  // namespace rivo
