// Column values of the embedded engine.
#include "db/ado/embedded/sqlite_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {

namespace {

// Whether `needle` (lower case) occurs in `haystack` without regard to
// ASCII letter case. Declared types are looked at for every column of every
// result, so no lowered copy is made.
bool Contains(std::string_view haystack, std::string_view needle) {
    if (needle.size() > haystack.size()) return false;
    // Tries each start position, lowering only the haystack's characters. Example: SMALLDATETIME
    // matches "date" at position 5.
    for (size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        size_t k = 0;
        while (k < needle.size()) {
            if (AsciiLower(haystack[at + k]) != needle[k]) break;
            ++k;
        }
        if (k == needle.size()) return true;
    }
    return false;
}

// Reads 1..maxDigits decimal digits at text[p]; advances p.
bool Digits(std::string_view text, size_t& p, size_t minDigits, size_t maxDigits, int& out) {
    // Stops after maxDigits even if more digits follow, and succeeds when at least minDigits were
    // read. p stays advanced on failure, and callers then give up on the whole text.
    size_t start = p;
    out = 0;
    while (p < text.size() && p - start < maxDigits && text[p] >= '0' && text[p] <= '9') {
        out = out * 10 + (text[p] - '0');
        ++p;
    }
    return p - start >= minDigits;
}

bool TimeOfDay(std::string_view text, size_t& p, DateTime& d) {
    // The hour takes one or two digits, minutes and seconds exactly two. A fraction of one to nine
    // digits is read only to move p past it, and its value is dropped. Example: 7:05:09.123 gives
    // 7, 5 and 9.
    if (!Digits(text, p, 1, 2, d.hour) || p >= text.size() || text[p] != ':') return false;
    ++p;
    if (!Digits(text, p, 2, 2, d.minute)) return false;
    if (p < text.size() && text[p] == ':') {
        ++p;
        if (!Digits(text, p, 2, 2, d.second)) return false;
        if (p < text.size() && text[p] == '.') {
            ++p;
            int ignored = 0;
            if (!Digits(text, p, 1, 9, ignored)) return false;
        }
    }
    return true;
}

}  // namespace

// The order decides names that hold several words: DATETIME and SMALLDATETIME hit "date",
// SMALLMONEY hits "money", and INT and BIGINT stay Plain.
ColumnKind ColumnKindOf(const char* declaredType) {
    if (!declaredType) return ColumnKind::Plain;
    std::string_view type(declaredType);
    if (Contains(type, "date") || Contains(type, "time")) return ColumnKind::DateTime;
    if (Contains(type, "money")) return ColumnKind::Money;
    if (Contains(type, "decimal") || Contains(type, "numeric")) return ColumnKind::Decimal;
    if (Contains(type, "smallint") || Contains(type, "tinyint")) return ColumnKind::SmallInt;
    // BIT must be the whole three-letter name; a longer name that merely contains bit stays Plain.
    if (type.size() == 3 && Contains(type, "bit")) return ColumnKind::Bit;
    return ColumnKind::Plain;
}

FieldInfo DescribeDeclaredType(std::u16string name, const char* declaredType) {
    FieldInfo field{std::move(name), {}, 0, 0};
    if (!declaredType) return field;
    // Lowered so that base compares with kFixed in lower case; base is the text before '(' with
    // trailing blanks removed.
    const std::string declared = AsciiLower(std::string_view(declaredType));
    const size_t open = declared.find('(');
    std::string base = declared.substr(0, open);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    // The declared parameters, when there are any: (size) or (size,digits).
    int params[2] = {-1, -1};
    if (open != std::string::npos) {
        int n = 0;
        // Digits build the current parameter, a comma moves on to the second, ')' ends the list
        // and other characters are ignored. The cap keeps the int from overflowing. Example:
        // numeric(10, 2) gives 10 and 2.
        for (size_t i = open + 1; i < declared.size() && n < 2; ++i) {
            const char c = declared[i];
            if (c >= '0' && c <= '9') {
                params[n] = (params[n] < 0 ? 0 : params[n]) * 10 + (c - '0');
                if (params[n] > 1000000) params[n] = 1000000;
            } else if (c == ',') {
                ++n;
            } else if (c == ')') {
                break;
            }
        }
    }
    struct Fixed {
        const char* declared;
        const char* name;
        int size;
        int digits;
    };
    static constexpr Fixed kFixed[] = {
        {"integer", "int", 10, 0},
        {"int", "int", 10, 0},
        {"smallint", "smallint", 5, 0},
        {"tinyint", "tinyint", 3, 0},
        {"bigint", "bigint", 19, 0},
        {"bit", "bit", 1, 0},
        {"datetime", "datetime", 23, 3},
        {"smalldatetime", "smalldatetime", 16, 0},
        {"date", "date", 10, 0},
        {"money", "money", 19, 4},
        {"smallmoney", "smallmoney", 10, 4},
        {"real", "real", 24, 0},
        {"float", "float", 53, 0},
        {"text", "text", 2147483647, 0},
        {"ntext", "ntext", 1073741823, 0},
    };
    // A type not in kFixed keeps its lowered base as its name.
    field.typeName = FromUtf8(base);
    for (const Fixed& f : kFixed) {
        if (base == f.declared) {
            field.typeName = FromUtf8(f.name);
            field.size = f.size;
            field.digits = static_cast<int16_t>(f.digits);
            return field;
        }
    }
    if (base == "numeric" || base == "decimal") {
        // NUMERIC or DECIMAL without a precision gives 18 and 0; a character type without a length
        // gives 1; every other type keeps size and digits 0.
        field.size = params[0] < 0 ? 18 : params[0];
        field.digits = static_cast<int16_t>(params[1] < 0 ? 0 : params[1]);
    } else if (base == "varchar" || base == "char" || base == "nvarchar" || base == "nchar") {
        field.size = params[0] < 0 ? 1 : params[0];
    }
    return field;
}

std::optional<DateTime> ParseDateText(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    DateTime d;
    size_t p = 0;
    size_t q = 0;
    int first = 0;
    // q only probes for a four-digit year followed by / or -. When that fails, p is still 0, so
    // the whole text is read as a time of day.
    if (Digits(text, q, 4, 4, first) && q < text.size() && (text[q] == '/' || text[q] == '-')) {
        char sep = text[q];
        d.year = first;
        p = q + 1;
        // The second separator must equal the first, so yyyy/mm-dd is refused.
        if (!Digits(text, p, 1, 2, d.month) || p >= text.size() || text[p] != sep) {
            return std::nullopt;
        }
        ++p;
        if (!Digits(text, p, 1, 2, d.day)) return std::nullopt;
        // After the day, only a blank or T followed by a full time may come.
        if (p < text.size()) {
            if (text[p] != ' ' && text[p] != 'T') return std::nullopt;
            ++p;
            if (!TimeOfDay(text, p, d)) return std::nullopt;
        }
    } else if (!TimeOfDay(text, p, d)) {
        return std::nullopt;
    }
    // The whole trimmed text must be consumed and the fields must form a valid DateTime.
    if (p != text.size() || !IsValidDateTime(d)) return std::nullopt;
    return d;
}

namespace {

// A REAL held by a NUMERIC or DECIMAL column as a Decimal of its 15
// significant digits, as the conversion of a double to Decimal gives; a
// magnitude a Decimal cannot hold stays a Double.
Value DecimalFromDouble(double v) {
    char buf[64];
    // %.15G rounds to 15 significant digits and switches to exponent form for large or tiny
    // magnitudes. An exponent form below 1e28 is written again with %.0f as the nearest whole
    // number, so the text handed to Decimal::Parse has no exponent. Example: 1.5e20 prints
    // 1.5E+20, then 150000000000000000000.
    std::snprintf(buf, sizeof buf, "%.15G", v);
    if (std::strchr(buf, 'E') == nullptr) {
        if (std::optional<Decimal> d = Decimal::Parse(FromUtf8(buf))) return Value::FromDecimal(*d);
    } else if (std::fabs(v) < 1e28) {
        std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(v));
        if (std::optional<Decimal> d = Decimal::Parse(FromUtf8(buf))) return Value::FromDecimal(*d);
    }
    return Value::Double(v);
}

}  // namespace

Value IntegerValue(sqlite3_int64 v, ColumnKind kind) {
    if (kind == ColumnKind::Decimal) return Value::FromDecimal(Decimal::FromLong(v));
    if (kind == ColumnKind::Bit) return Value::Boolean(v != 0);
    // The bounds keep v * kScale from overflowing; an integer outside them falls through to Long
    // or Double.
    if (kind == ColumnKind::Money && v <= std::numeric_limits<int64_t>::max() / Currency::kScale &&
        v >= std::numeric_limits<int64_t>::min() / Currency::kScale) {
        return Value::FromCurrency(Currency::FromScaled(v * Currency::kScale));
    }
    // A SmallInt value outside 16 bits falls through to Long.
    if (kind == ColumnKind::SmallInt && v >= -32768 && v <= 32767) {
        return Value::Integer(static_cast<int16_t>(v));
    }
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        return Value::Long(static_cast<int32_t>(v));
    }
    // Beyond 32 bits, the integer reads as Double.
    return Value::Double(static_cast<double>(v));
}

Value TextValue(std::string_view bytes, ColumnKind kind) {
    // Text that does not parse as a date stays a String.
    if (kind == ColumnKind::DateTime) {
        if (auto date = ParseDateText(bytes)) return Value::Date(*date);
    }
    if (kind == ColumnKind::Decimal) {
        // Digits beyond SQLite's 64-bit integers stay text in the file.
        std::u16string text = FromUtf8(bytes);
        if (std::optional<Decimal> d = Decimal::Parse(text)) return Value::FromDecimal(*d);
        return Value::String(std::move(text));
    }
    return Value::String(FromUtf8(bytes));
}

Value ReadColumn(sqlite3_stmt* stmt, int i, ColumnKind kind) {
    switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL:
            return Value::Null();
        case SQLITE_INTEGER:
            return IntegerValue(sqlite3_column_int64(stmt, i), kind);
        case SQLITE_FLOAT: {
            double v = sqlite3_column_double(stmt, i);
            if (kind == ColumnKind::Decimal) return DecimalFromDouble(v);
            if (kind == ColumnKind::Money) {
                // FromDouble raises for a value outside the currency range; that case falls
                // through to Double.
                try {
                    return Value::FromCurrency(Currency::FromDouble(v));
                } catch (const RuntimeError&) {
                    // Outside the currency range: the number itself.
                }
            }
            return Value::Double(v);
        }
        default: {
            // A text, or a blob read as the bytes of a text.
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return TextValue(std::string_view(text ? text : "",
                                              static_cast<size_t>(sqlite3_column_bytes(stmt, i))),
                             kind);
        }
    }
}

}  // namespace rivo::ado
