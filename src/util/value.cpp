// The Value type and its standard text conversions.
#include "util/value.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {

bool IsValidDateTime(const DateTime& d) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 100 || d.year > 9999 || d.month < 1 || d.month > 12) return false;
    bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    return d.day >= 1 && d.day <= days && d.hour >= 0 && d.hour < 24 && d.minute >= 0 &&
           d.minute < 60 && d.second >= 0 && d.second < 60;
}

Value Value::Null() {
    Value v;
    v.type_ = VarType::Null;
    return v;
}

Value Value::Integer(int16_t x) {
    Value v;
    v.type_ = VarType::Integer;
    v.data_ = static_cast<int32_t>(x);
    return v;
}

Value Value::Long(int32_t x) {
    Value v;
    v.type_ = VarType::Long;
    v.data_ = x;
    return v;
}

Value Value::Double(double x) {
    Value v;
    v.type_ = VarType::Double;
    v.data_ = x;
    return v;
}

Value Value::FromCurrency(Currency x) {
    Value v;
    v.type_ = VarType::Currency;
    v.data_ = x;
    return v;
}

Value Value::FromDecimal(const rivo::Decimal& x) {
    Value v;
    v.type_ = VarType::Decimal;
    v.data_ = x;
    return v;
}

Value Value::Date(DateTime x) {
    Value v;
    v.type_ = VarType::Date;
    v.data_ = x;
    return v;
}

Value Value::Boolean(bool x) {
    Value v;
    v.type_ = VarType::Boolean;
    v.data_ = static_cast<int32_t>(x ? -1 : 0);
    return v;
}

Value Value::String(std::u16string x) {
    Value v;
    v.type_ = VarType::String;
    v.data_ = std::move(x);
    return v;
}

namespace {

std::u16string DoubleText(double x) {
    if (x == 0) return u"0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", x);
    std::string s = buf;
    // "%G" may leave trailing zeros in an exponent form's mantissa and writes
    // the exponent with at least two digits, as Windows' number formatting does ("1E+20").
    size_t e = s.find('E');
    std::string mantissa = e == std::string::npos ? s : s.substr(0, e);
    std::string exponent = e == std::string::npos ? "" : s.substr(e);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return FromUtf8(mantissa + exponent);
}

std::u16string DateText(const DateTime& d) {
    char buf[64];
    bool hasDate = !(d.year == 1899 && d.month == 12 && d.day == 30);
    bool hasTime = d.hour != 0 || d.minute != 0 || d.second != 0;
    std::string s;
    if (hasDate || !hasTime) {
        std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
        s = buf;
    }
    if (hasTime) {
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d", d.hour, d.minute, d.second);
        s += (s.empty() ? "" : " ") + std::string(buf);
    }
    return FromUtf8(s);
}

}  // namespace

std::u16string Value::Text() const {
    switch (type_) {
        case VarType::Empty:
            return u"";
        case VarType::Null:
            RaiseError(kErrInvalidUseOfNull);
        case VarType::Integer:
        case VarType::Long:
            return DecimalText(std::get<int32_t>(data_));
        case VarType::Double:
            return DoubleText(AsDouble());
        case VarType::Currency:
            return AsCurrency().Text();
        case VarType::Date:
            return DateText(AsDate());
        case VarType::Boolean:
            return AsBoolean() ? u"True" : u"False";
        case VarType::String:
            return AsString();
        case VarType::Decimal:
            return AsDecimal().Text();
    }
    return u"";
}

}  // namespace rivo
