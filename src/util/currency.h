// Currency: Windows' OLE Automation fixed-point amount, a signed 64-bit integer holding
// the amount times 10000 (four decimal places). Conversions from floating
// point round to the nearest 0.0001 with ties to even; every result outside
// the 64-bit range raises error 6 (overflow).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rivo {

class Currency {
  public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromScaled(int64_t scaled) {
        Currency c;
        c.scaled_ = scaled;
        return c;
    }
    static Currency FromLong(int64_t whole);   // exact; overflow raises 6
    static Currency FromDouble(double value);  // nearest 0.0001, ties to even

    constexpr int64_t Scaled() const { return scaled_; }
    double ToDouble() const;
    // Nearest 32-bit integer, ties to even; outside the range raises 6.
    int32_t ToLong() const;
    // Drops the fraction (towards zero).
    Currency Truncated() const;
    Currency Abs() const;

    // Decimal text without trailing zeros in the fraction ("1.5", "-96").
    std::u16string Text() const;

    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator*(Currency a, int64_t factor);
    friend constexpr bool operator==(Currency a, Currency b) { return a.scaled_ == b.scaled_; }
    friend constexpr bool operator<(Currency a, Currency b) { return a.scaled_ < b.scaled_; }

  private:
    int64_t scaled_ = 0;
};

// Exact decimal text ("-12.3456", "7", ".5", blanks around) as currency,
// rounding a fifth decimal and beyond to the nearest 0.0001 with ties to
// even, as a driver's text of a money column is read. Text with an exponent
// is read as a floating-point number (ParseDriverNumber); text of any other
// form raises 13, an amount out of range 6.
Currency ParseCurrency(std::u16string_view text);

// A driver's text of a number, read whole: an optional sign, digits with at
// most one decimal point, an optional exponent ("1.5E+3", "-2e-5", "12.5"),
// blanks around and nothing else. Answers the nearest double. Any other
// text raises 13 (hexadecimal, "NaN", "Infinity", thousands separators,
// blanks or characters inside or after the number); a number beyond a
// double's range raises 6, so the answer is always finite.
double ParseDriverNumber(std::u16string_view text);

}  // namespace rivo
