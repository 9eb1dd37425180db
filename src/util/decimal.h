// Decimal: the exact fixed-point number that SQL Server's numeric and decimal
// columns arrive as, the same as the Variant subtype Decimal of the ADO
// library: a 96-bit unsigned magnitude, a sign and a scale of 0 to 28 (the
// number of digits after the decimal point). Conversions to the other number
// types round half to even and raise error 6 (overflow) outside the target's
// range.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/currency.h"

namespace rivo {

class Decimal {
  public:
    static constexpr int kMaxScale = 28;

    constexpr Decimal() = default;

    // Exact decimal text: an optional sign, digits with at most one decimal
    // point, blanks around. Digits after the point that do not fit are
    // rounded away (half to even) until the magnitude fits 96 bits and the
    // scale 28; nullopt when the text is of another form or its whole part
    // alone does not fit.
    static std::optional<Decimal> Parse(std::u16string_view text);
    static Decimal FromLong(int64_t value);

    bool IsNegative() const { return negative_; }
    int Scale() const { return scale_; }
    bool IsZero() const { return magnitude_[0] == 0 && magnitude_[1] == 0 && magnitude_[2] == 0; }

    // The exact digits, no exponent, without the trailing zeros of the
    // fraction: "48000000041600037", "-8.5", "0.25", "0".
    std::u16string Text() const;

    // CDbl: the nearest double.
    double ToDouble() const;
    // CInt and CLng: the nearest integer, halves to even; outside the range
    // raises 6.
    int16_t ToInteger() const;
    int32_t ToLong() const;
    // CCur: the nearest 0.0001, halves to even; outside the range raises 6.
    Currency ToCurrency() const;

    // Numeric order: 1.50 equals 1.5, and -0 equals 0.
    static int Compare(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return Compare(a, b) < 0; }

    // Least significant 32 bits first.
    using Magnitude = std::array<uint32_t, 3>;

  private:
    // The whole part rounded half to even, as a magnitude and a sign.
    Magnitude RoundedWhole() const;

    Magnitude magnitude_{};
    uint8_t scale_ = 0;
    bool negative_ = false;
};

}  // namespace rivo
