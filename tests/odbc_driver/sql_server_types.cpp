// The "SQL Server" driver's mapping of SQL Server types to ODBC types, and
// its text rendering of values.
#include "sql_server_types.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "driver_text.h"

namespace rivo::mssql_driver {

namespace {

// "numeric(25,0)" → base "numeric", arguments "25" and "0".
struct Declared {
    std::string base;
    std::string first;
    std::string second;
};

Declared Split(std::string_view declared) {
    Declared out;
    std::string text = Lower(Trim(declared));
    size_t open = text.find('(');
    out.base = Trim(text.substr(0, open));
    if (open == std::string::npos) return out;
    size_t close = text.find(')', open);
    std::string args =
        text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    size_t comma = args.find(',');
    out.first = Trim(args.substr(0, comma));
    if (comma != std::string::npos) out.second = Trim(args.substr(comma + 1));
    return out;
}

std::optional<int> Number(const std::string& text, int fallback) {
    if (text.empty()) return fallback;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return std::atoi(text.c_str());
}

ColumnType Make(std::string name, SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits,
                ValueKind kind) {
    ColumnType t;
    t.typeName = std::move(name);
    t.sqlType = sqlType;
    t.columnSize = size;
    t.decimalDigits = digits;
    t.kind = kind;
    t.isUnsigned = kind == ValueKind::kDateTime || kind == ValueKind::kGuid ||
                   kind == ValueKind::kText || kind == ValueKind::kBit;
    t.wide = sqlType == SQL_WCHAR || sqlType == SQL_WVARCHAR || sqlType == SQL_WLONGVARCHAR;
    return t;
}

// Character types: (n), (max) or the default length 1.
std::optional<ColumnType> Character(const Declared& d, SQLSMALLINT sqlType, SQLSMALLINT longType,
                                    SQLULEN maxSize) {
    if (d.first == "max") return Make(d.base, longType, maxSize, 0, ValueKind::kText);
    std::optional<int> n = Number(d.first, 1);
    if (!n || *n <= 0) return std::nullopt;
    return Make(d.base, sqlType, static_cast<SQLULEN>(*n), 0, ValueKind::kText);
}

// The date and time types of SQL Server 2008 and later reach the old
// driver as nvarchar of their string form's length.
ColumnType NewerDateTime(SQLULEN baseLength, int fraction) {
    SQLULEN size = baseLength + (fraction > 0 ? static_cast<SQLULEN>(fraction) + 1 : 0);
    return Make("nvarchar", SQL_WVARCHAR, size, 0, ValueKind::kText);
}

// A plain decimal number: optional sign, digits, optional point and digits.
bool SplitDecimal(std::string_view text, bool& negative, std::string& whole,
                  std::string& fraction) {
    std::string t = Trim(text);
    size_t i = 0;
    negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    whole.clear();
    fraction.clear();
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) whole += t[i++];
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) fraction += t[i++];
    }
    return i == t.size() && !(whole.empty() && fraction.empty());
}

std::optional<std::string> RenderExact(const ColumnType& type, std::string_view value) {
    bool negative = false;
    std::string whole;
    std::string fraction;
    if (!SplitDecimal(value, negative, whole, fraction)) return std::nullopt;
    size_t scale = static_cast<size_t>(type.decimalDigits);
    if (fraction.size() > scale) {
        // The server holds only the scale's digits; extra ones must be zeros.
        if (fraction.find_first_not_of('0', scale) != std::string::npos) return std::nullopt;
        fraction.resize(scale);
    }
    fraction.append(scale - fraction.size(), '0');
    size_t firstDigit = whole.find_first_not_of('0');
    whole = firstDigit == std::string::npos ? "" : whole.substr(firstDigit);
    if (whole.size() + scale > type.columnSize) return std::nullopt;
    bool zero = whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !zero ? "-" : "";
    if (scale == 0) return out + (whole.empty() ? "0" : whole);
    return out + whole + "." + fraction;
}

std::optional<std::string> RenderInteger(const ColumnType& type, std::string_view value) {
    bool negative = false;
    std::string whole;
    std::string fraction;
    if (!SplitDecimal(value, negative, whole, fraction) || !fraction.empty() || whole.empty()) {
        return std::nullopt;
    }
    errno = 0;
    long long v = std::strtoll((negative ? "-" + whole : whole).c_str(), nullptr, 10);
    if (errno != 0) return std::nullopt;
    long long low = 0;
    long long high = 0;
    switch (type.sqlType) {
        case SQL_TINYINT:
            low = 0, high = 255;
            break;
        case SQL_SMALLINT:
            low = -32768, high = 32767;
            break;
        case SQL_INTEGER:
            low = -2147483648LL, high = 2147483647LL;
            break;
        default:
            low = INT64_MIN, high = INT64_MAX;
    }
    if (v < low || v > high) return std::nullopt;
    return std::to_string(v);
}

// "2019-10-01", "2019/10/01 12:34:56.7" → "2019-10-01 12:34:56.700"
// (datetime) or "2019-10-01 12:35:00" (smalldatetime).
std::optional<std::string> RenderDateTime(const ColumnType& type, std::string_view value) {
    std::string t = Trim(value);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char frac[8] = {};
    int n = std::sscanf(t.c_str(), "%4d%*1[-/]%2d%*1[-/]%2d %2d:%2d:%2d.%7[0-9]", &y, &mo, &d, &h,
                        &mi, &s, frac);
    if (n != 3 && n != 5 && n != 6 && n != 7) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return std::nullopt;
    char out[64];
    if (type.decimalDigits == 0) {
        std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:00", y, mo, d, h, mi);
    } else {
        std::string digits = std::string(frac) + "000";
        std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d.%s", y, mo, d, h, mi, s,
                      digits.substr(0, 3).c_str());
    }
    return std::string(out);
}

std::optional<std::string> RenderGuid(std::string_view value) {
    std::string t = Trim(value);
    if (t.size() == 38 && t.front() == '{' && t.back() == '}') t = t.substr(1, 36);
    if (t.size() != 36) return std::nullopt;
    for (size_t i = 0; i < t.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? t[i] != '-' : !std::isxdigit(static_cast<unsigned char>(t[i]))) {
            return std::nullopt;
        }
        t[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
    }
    return t;
}

}  // namespace

std::optional<ColumnType> DescribeDeclaredType(std::string_view declared) {
    const Declared d = Split(declared);
    const std::string& b = d.base;
    if (b == "bit") return Make(b, SQL_BIT, 1, 0, ValueKind::kBit);
    if (b == "tinyint") {
        ColumnType t = Make(b, SQL_TINYINT, 3, 0, ValueKind::kInteger);
        t.isUnsigned = true;
        return t;
    }
    if (b == "smallint") return Make(b, SQL_SMALLINT, 5, 0, ValueKind::kInteger);
    if (b == "int") return Make(b, SQL_INTEGER, 10, 0, ValueKind::kInteger);
    if (b == "bigint") return Make(b, SQL_BIGINT, 19, 0, ValueKind::kInteger);
    if (b == "numeric" || b == "decimal") {
        std::optional<int> p = Number(d.first, 18);
        std::optional<int> s = Number(d.second, 0);
        if (!p || !s || *p < 1 || *p > 38 || *s > *p) return std::nullopt;
        return Make(b, b == "numeric" ? SQL_NUMERIC : SQL_DECIMAL, static_cast<SQLULEN>(*p),
                    static_cast<SQLSMALLINT>(*s), ValueKind::kExact);
    }
    if (b == "money" || b == "smallmoney") {
        ColumnType t = Make(b, SQL_DECIMAL, b == "money" ? 19 : 10, 4, ValueKind::kExact);
        t.fixedPrecScale = true;
        return t;
    }
    if (b == "float") {
        std::optional<int> n = Number(d.first, 53);
        if (!n || *n < 1 || *n > 53) return std::nullopt;
        if (*n <= 24) return Make("real", SQL_REAL, 24, 0, ValueKind::kApproximate);
        return Make(b, SQL_FLOAT, 53, 0, ValueKind::kApproximate);
    }
    if (b == "real") return Make(b, SQL_REAL, 24, 0, ValueKind::kApproximate);
    if (b == "datetime") return Make(b, SQL_TYPE_TIMESTAMP, 23, 3, ValueKind::kDateTime);
    if (b == "smalldatetime") return Make(b, SQL_TYPE_TIMESTAMP, 16, 0, ValueKind::kDateTime);
    if (b == "uniqueidentifier") return Make(b, SQL_GUID, 36, 0, ValueKind::kGuid);
    if (b == "char") return Character(d, SQL_CHAR, SQL_LONGVARCHAR, 2147483647);
    if (b == "varchar") return Character(d, SQL_VARCHAR, SQL_LONGVARCHAR, 2147483647);
    if (b == "nchar") return Character(d, SQL_WCHAR, SQL_WLONGVARCHAR, 1073741823);
    if (b == "nvarchar") return Character(d, SQL_WVARCHAR, SQL_WLONGVARCHAR, 1073741823);
    // Binary values are scripted as the hexadecimal digits the driver gives
    // for them as character data (SQL_C_BINARY is not served).
    if (b == "varbinary") return Character(d, SQL_VARBINARY, SQL_LONGVARBINARY, 2147483647);
    if (b == "sysname") return Make(b, SQL_WVARCHAR, 128, 0, ValueKind::kText);
    if (b == "text") return Make(b, SQL_LONGVARCHAR, 2147483647, 0, ValueKind::kText);
    if (b == "ntext") return Make(b, SQL_WLONGVARCHAR, 1073741823, 0, ValueKind::kText);
    std::optional<int> fraction = Number(d.first, 7);
    if (!fraction || *fraction > 7) return std::nullopt;
    if (b == "date") return NewerDateTime(10, 0);
    if (b == "time") return NewerDateTime(8, *fraction);
    if (b == "datetime2") return NewerDateTime(19, *fraction);
    if (b == "datetimeoffset") return NewerDateTime(26, *fraction);
    return std::nullopt;
}

SQLLEN OctetLength(const ColumnType& type) {
    switch (type.sqlType) {
        case SQL_BIT:
        case SQL_TINYINT:
            return 1;
        case SQL_SMALLINT:
            return 2;
        case SQL_INTEGER:
        case SQL_REAL:
            return 4;
        case SQL_BIGINT:
        case SQL_FLOAT:
            return 8;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            return static_cast<SQLLEN>(type.columnSize) + 2;
        case SQL_TYPE_TIMESTAMP:
            return sizeof(SQL_TIMESTAMP_STRUCT);
        case SQL_GUID:
            return 16;
        default:
            return static_cast<SQLLEN>(type.columnSize) * (type.wide ? 2 : 1);
    }
}

SQLLEN DisplaySize(const ColumnType& type) {
    switch (type.sqlType) {
        case SQL_BIT:
            return 1;
        case SQL_TINYINT:
            return 3;
        case SQL_SMALLINT:
            return 6;
        case SQL_INTEGER:
            return 11;
        case SQL_BIGINT:
            return 20;
        case SQL_REAL:
            return 14;
        case SQL_FLOAT:
            return 24;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            return static_cast<SQLLEN>(type.columnSize) + 2;
        default:
            return static_cast<SQLLEN>(type.columnSize);
    }
}

std::optional<std::string> RenderValue(const ColumnType& type, std::string_view value) {
    switch (type.kind) {
        case ValueKind::kInteger:
            return RenderInteger(type, value);
        case ValueKind::kExact:
            return RenderExact(type, value);
        case ValueKind::kBit: {
            std::string t = Lower(Trim(value));
            if (t == "1" || t == "true") return std::string("1");
            if (t == "0" || t == "false") return std::string("0");
            return std::nullopt;
        }
        case ValueKind::kApproximate: {
            std::string t = Trim(value);
            char* end = nullptr;
            std::strtod(t.c_str(), &end);
            if (t.empty() || *end != '\0') return std::nullopt;
            return t;
        }
        case ValueKind::kDateTime:
            return RenderDateTime(type, value);
        case ValueKind::kGuid:
            return RenderGuid(value);
        case ValueKind::kText:
            break;
    }
    // Fixed-length character data comes padded with blanks to its length.
    std::string text(value);
    if (type.sqlType == SQL_CHAR || type.sqlType == SQL_WCHAR) {
        size_t length = type.sqlType == SQL_WCHAR ? Utf8ToUtf16(text).size() : text.size();
        if (length < type.columnSize) text.append(type.columnSize - length, ' ');
    }
    return text;
}

}  // namespace rivo::mssql_driver
