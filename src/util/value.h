// Value: the dynamically typed value that database fields and conversions
// deliver (Null, Empty, Integer, Long, Double, Currency, Date, Boolean,
// String, Decimal). Booleans are -1 / 0. The text of a value is its type's standard
// conversion; Empty gives the empty text and Null has no text (error 94).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "util/currency.h"
#include "util/decimal.h"

namespace rivo {

// A calendar date with an optional time of day (no time zone).
struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// True when year/month/day name a real day of the proleptic Gregorian
// calendar between the years 100 and 9999 and the time of day is valid.
bool IsValidDateTime(const DateTime& d);

enum class VarType : uint8_t {
    Empty,
    Null,
    Integer,
    Long,
    Double,
    Currency,
    Date,
    Boolean,
    String,
    Decimal
};

class Value {
  public:
    Value() = default;  // Empty

    static Value Null();
    static Value Integer(int16_t v);
    static Value Long(int32_t v);
    static Value Double(double v);
    static Value FromCurrency(Currency v);
    static Value FromDecimal(const rivo::Decimal& v);
    static Value Date(DateTime v);
    static Value Boolean(bool v);
    static Value String(std::u16string v);

    VarType Type() const { return type_; }
    bool IsNull() const { return type_ == VarType::Null; }

    // Accessors for the stored alternative; the caller checks Type() first.
    int16_t AsInteger() const { return static_cast<int16_t>(std::get<int32_t>(data_)); }
    int32_t AsLong() const { return std::get<int32_t>(data_); }
    double AsDouble() const { return std::get<double>(data_); }
    Currency AsCurrency() const { return std::get<Currency>(data_); }
    const rivo::Decimal& AsDecimal() const { return std::get<rivo::Decimal>(data_); }
    const DateTime& AsDate() const { return std::get<DateTime>(data_); }
    bool AsBoolean() const { return std::get<int32_t>(data_) != 0; }
    const std::u16string& AsString() const { return std::get<std::u16string>(data_); }

    // Standard conversion to text: integers in decimal, doubles with up to 15
    // significant digits, currency with up to four decimals, decimals with
    // their exact digits and no exponent, dates as
    // yyyy/mm/dd (with " h:mm:ss" when there is a time of day), Booleans as
    // True / False, Empty as "". Null raises error 94.
    std::u16string Text() const;

    friend bool operator==(const Value& a, const Value& b) {
        return a.type_ == b.type_ && a.data_ == b.data_;
    }

  private:
    VarType type_ = VarType::Empty;
    std::variant<std::monostate, int32_t, double, Currency, DateTime, std::u16string, rivo::Decimal>
        data_;
};

}  // namespace rivo
