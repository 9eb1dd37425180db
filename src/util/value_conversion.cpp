// Null-safe conversions: Null_Date reads a date from a value and formats it,
// Null_Int reads a small integer. What counts as a date or a number follows
// Windows' recognition under a Japanese locale: dates as year, month,
// day separated by "/" or "-" (or written with 年月日), optionally followed by
// a time of day; numbers as decimal texts with blanks around, a sign, a
// decimal point, an exponent and thousands separators.
#include "util/value_conversion.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {

namespace {

// Full-width ASCII forms (U+FF01..U+FF5E) and the ideographic space read as
// their ASCII counterparts, as Windows' parsing accepts them.
char16_t Narrow(char16_t c) {
    if (c >= 0xFF01 && c <= 0xFF5E) return static_cast<char16_t>(c - 0xFF01 + 0x21);
    if (c == 0x3000) return u' ';
    return c;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

class Scanner {
  public:
    explicit Scanner(std::u16string_view text) {
        s_.reserve(text.size());
        for (char16_t c : text) s_ += Narrow(c);
    }
    bool AtEnd() const { return pos_ >= s_.size(); }
    char16_t Peek() const { return AtEnd() ? 0 : s_[pos_]; }
    bool Take(char16_t c) {
        if (Peek() != c || AtEnd()) return false;
        ++pos_;
        return true;
    }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(s_[pos_])) ++pos_;
    }
    // Up to maxDigits decimal digits; nullopt when there is none. *count
    // receives the number of digits read.
    std::optional<int> Number(size_t maxDigits, size_t* count = nullptr) {
        size_t start = pos_;
        int v = 0;
        while (!AtEnd() && IsDigit(s_[pos_]) && pos_ - start < maxDigits) {
            v = v * 10 + (s_[pos_] - u'0');
            ++pos_;
        }
        if (count) *count = pos_ - start;
        if (pos_ == start) return std::nullopt;
        if (!AtEnd() && IsDigit(s_[pos_])) return std::nullopt;  // too many digits
        return v;
    }

  private:
    std::u16string s_;
    size_t pos_ = 0;
};

// Years written with two digits: 00-29 are 2000-2029, 30-99 are 1930-1999.
int FullYear(int year, size_t digits) {
    if (digits > 2) return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

std::optional<DateTime> ParseTime(Scanner& sc, DateTime d) {
    auto h = sc.Number(2);
    if (!h || !sc.Take(u':')) return std::nullopt;
    auto m = sc.Number(2);
    if (!m) return std::nullopt;
    int s = 0;
    if (sc.Take(u':')) {
        auto sec = sc.Number(2);
        if (!sec) return std::nullopt;
        s = *sec;
    }
    d.hour = *h;
    d.minute = *m;
    d.second = s;
    return d;
}

// A text in one of the date forms; nullopt when it is not a date.
std::optional<DateTime> ParseDateText(std::u16string_view text) {
    Scanner sc(text);
    sc.SkipBlanks();
    size_t yearDigits = 0;
    auto year = sc.Number(4, &yearDigits);
    if (!year || (yearDigits != 2 && yearDigits != 4)) return std::nullopt;
    DateTime d;
    std::optional<int> month;
    std::optional<int> day;
    if (sc.Take(u'年')) {
        month = sc.Number(2);
        if (!month || !sc.Take(u'月')) return std::nullopt;
        day = sc.Number(2);
        if (!day || !sc.Take(u'日')) return std::nullopt;
    } else {
        char16_t sep = sc.Peek();
        if (sep != u'/' && sep != u'-') return std::nullopt;
        sc.Take(sep);
        month = sc.Number(2);
        if (!month || !sc.Take(sep)) return std::nullopt;
        day = sc.Number(2);
        if (!day) return std::nullopt;
    }
    d.year = FullYear(*year, yearDigits);
    d.month = *month;
    d.day = *day;
    bool blank = IsBlank(sc.Peek());
    sc.SkipBlanks();
    if (!sc.AtEnd()) {
        if (!blank) return std::nullopt;
        auto withTime = ParseTime(sc, d);
        if (!withTime) return std::nullopt;
        d = *withTime;
        sc.SkipBlanks();
        if (!sc.AtEnd()) return std::nullopt;
    }
    if (!IsValidDateTime(d)) return std::nullopt;
    return d;
}

std::optional<DateTime> AsDate(const Value& v) {
    if (v.Type() == VarType::Date) return v.AsDate();
    if (v.Type() == VarType::String) return ParseDateText(v.AsString());
    return std::nullopt;
}

// The number a text reads as; nullopt when it is not numeric.
std::optional<double> ParseNumberText(std::u16string_view text) {
    Scanner sc(text);
    sc.SkipBlanks();
    std::string ascii;
    if (sc.Peek() == u'+' || sc.Peek() == u'-') {
        if (sc.Peek() == u'-') ascii += '-';
        sc.Take(sc.Peek());
    }
    bool digits = false;
    // Integer part; thousands separators may stand between digits.
    while (IsDigit(sc.Peek()) || (digits && sc.Peek() == u',')) {
        if (sc.Peek() != u',') ascii += static_cast<char>(sc.Peek());
        digits = true;
        sc.Take(sc.Peek());
    }
    if (sc.Take(u'.')) {
        ascii += '.';
        while (IsDigit(sc.Peek())) {
            ascii += static_cast<char>(sc.Peek());
            digits = true;
            sc.Take(sc.Peek());
        }
    }
    if (!digits) return std::nullopt;
    char16_t e = sc.Peek();
    if (e == u'e' || e == u'E' || e == u'd' || e == u'D') {
        sc.Take(e);
        ascii += 'e';
        if (sc.Peek() == u'+' || sc.Peek() == u'-') {
            ascii += static_cast<char>(sc.Peek());
            sc.Take(sc.Peek());
        }
        if (!IsDigit(sc.Peek())) return std::nullopt;
        while (IsDigit(sc.Peek())) {
            ascii += static_cast<char>(sc.Peek());
            sc.Take(sc.Peek());
        }
    }
    sc.SkipBlanks();
    if (!sc.AtEnd()) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

std::u16string Digits(int v, int width) {
    std::u16string s;
    do {
        s.insert(s.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v > 0);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
    return s;
}

// Formats d with a date pattern: yyyy / yy year, m / mm month (minutes right
// after an hour), d / dd day, h / hh hour, n / nn minute, s / ss second;
// "/" and ":" are written as themselves, text in double quotes literally,
// any other character as itself.
std::u16string FormatDate(const DateTime& d, std::u16string_view fmt) {
    std::u16string out;
    bool afterHour = false;
    size_t i = 0;
    while (i < fmt.size()) {
        char16_t c = fmt[i];
        char16_t lc = AsciiLower(c);
        size_t run = 1;
        while (i + run < fmt.size() && fmt[i + run] == c) ++run;
        if (c == u'"') {
            size_t close = fmt.find(u'"', i + 1);
            if (close == std::u16string_view::npos) close = fmt.size();
            out += fmt.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        switch (lc) {
            case u'y':
                out += run >= 3 ? Digits(d.year, 4) : Digits(d.year % 100, 2);
                break;
            case u'm':
                out += afterHour ? Digits(d.minute, run >= 2 ? 2 : 1)
                                 : Digits(d.month, run >= 2 ? 2 : 1);
                break;
            case u'd':
                out += Digits(d.day, run >= 2 ? 2 : 1);
                break;
            case u'h':
                out += Digits(d.hour, run >= 2 ? 2 : 1);
                break;
            case u'n':
                out += Digits(d.minute, run >= 2 ? 2 : 1);
                break;
            case u's':
                out += Digits(d.second, run >= 2 ? 2 : 1);
                break;
            default:
                out.append(run, c);
                break;
        }
        if (lc == u'h') {
            afterHour = true;
        } else if (lc != u':' && lc != u' ') {
            afterHour = false;
        }
        i += run;
    }
    return out;
}

}  // namespace

std::u16string Null_Date(const Value& Value, const std::u16string& Fmt) {
    if (Value.IsNull()) return u"";
    auto d = AsDate(Value);
    if (!d) return u"";
    return FormatDate(*d, Fmt);
}

int16_t Null_Int(const Value& Value) {
    if (Value.IsNull()) return 0;
    double number = 0;
    switch (Value.Type()) {
        case VarType::Empty:
            return 0;
        case VarType::Integer:
            return Value.AsInteger();
        case VarType::Long:
        case VarType::Boolean:
            number = Value.AsLong();
            break;
        case VarType::Currency: {
            int32_t whole = Value.AsCurrency().ToLong();
            if (whole < -32768 || whole > 32767) RaiseError(kErrOverflow);
            return static_cast<int16_t>(whole);
        }
        case VarType::Decimal:
            return Value.AsDecimal().ToInteger();
        case VarType::Double:
            number = Value.AsDouble();
            break;
        case VarType::String: {
            auto parsed = ParseNumberText(Value.AsString());
            if (!parsed) return 0;
            number = *parsed;
            break;
        }
        default:  // dates are not numeric
            return 0;
    }
    if (std::isnan(number)) RaiseError(kErrOverflow);
    double rounded = std::nearbyint(number);  // halves to even
    if (rounded < -32768.0 || rounded > 32767.0) RaiseError(kErrOverflow);
    return static_cast<int16_t>(rounded);
}

}  // namespace rivo
