// Conversions of SQLGetData, following the ODBC conversion tables for SQL
// data to C data: numbers to integers and doubles with out-of-range and
// fractional-truncation checks, text to numbers, date and time structures,
// GUIDs and SQL_NUMERIC_STRUCT.
#include "get_data.h"

#include <sqlucode.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "driver_text.h"

namespace rivo::mssql_driver {

namespace {

constexpr const char* kOutOfRange = "Numeric value out of range";
// 22018: text that does not read as the number or date asked for.
constexpr const char* kInvalidCast = "Invalid character value for cast";
constexpr const char* kRestricted = "Restricted data type attribute violation";
constexpr const char* kFractional = "Fractional truncation";
constexpr const char* kDatetimeFormat = "Invalid datetime format";

SQLRETURN Error(std::vector<DiagRecord>& records, const char* state, const char* message) {
    records.push_back(DiagRecord{state, 0, message});
    return SQL_ERROR;
}

bool IsNumeric(const ColumnType& type) {
    return type.kind == ValueKind::kInteger || type.kind == ValueKind::kExact ||
           type.kind == ValueKind::kApproximate || type.kind == ValueKind::kBit;
}

// A number read from text: sign, whole digits, fraction digits, and the
// double value for exponent forms.
struct Number {
    bool negative = false;
    std::string whole;
    std::string fraction;
    bool plain = true;  // digits and point only
    double value = 0;
};

bool ParseNumber(const std::string& text, Number& n) {
    std::string t = Trim(text);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) n.negative = t[i++] == '-';
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n.whole += t[i++];
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n.fraction += t[i++];
    }
    char* end = nullptr;
    errno = 0;
    n.value = t.empty() ? 0 : std::strtod(t.c_str(), &end);
    if (i == t.size() && !(n.whole.empty() && n.fraction.empty())) return true;
    n.plain = false;
    return !t.empty() && end != nullptr && *end == '\0' && std::isfinite(n.value);
}

bool NonZero(const std::string& digits) {
    return digits.find_first_not_of('0') != std::string::npos;
}

// Integer targets: the whole part must fit [low, high]; a dropped fraction
// is a warning.
SQLRETURN ToInteger(const Number& n, long long low, unsigned long long high, long long& out,
                    std::vector<DiagRecord>& records) {
    bool fraction = false;
    if (n.plain) {
        std::string digits = n.whole.empty() ? "0" : n.whole;
        errno = 0;
        unsigned long long magnitude = std::strtoull(digits.c_str(), nullptr, 10);
        if (errno == ERANGE) return Error(records, "22003", kOutOfRange);
        if (n.negative) {
            if (magnitude > static_cast<unsigned long long>(-(low + 1)) + 1 ||
                (low == 0 && magnitude != 0)) {
                return Error(records, "22003", kOutOfRange);
            }
            out = magnitude == 0 ? 0 : -static_cast<long long>(magnitude - 1) - 1;
        } else {
            if (magnitude > high) return Error(records, "22003", kOutOfRange);
            out = static_cast<long long>(magnitude);
        }
        fraction = NonZero(n.fraction);
    } else {
        double truncated = std::trunc(n.value);
        // high + 1 as a double is exact or rounds to 2^63, so the cast below
        // always has a value in range.
        if (truncated < static_cast<double>(low) || truncated >= static_cast<double>(high) + 1.0) {
            return Error(records, "22003", kOutOfRange);
        }
        out = static_cast<long long>(truncated);
        fraction = truncated != n.value;
    }
    if (fraction) {
        records.push_back(DiagRecord{"01S07", 0, kFractional});
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    unsigned fraction = 0;  // nanoseconds
    bool hasDate = false;
};

bool ParseStamp(const std::string& text, Stamp& s) {
    std::string t = Trim(text);
    char frac[16] = {};
    int n = std::sscanf(t.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%9[0-9]", &s.year, &s.month, &s.day,
                        &s.hour, &s.minute, &s.second, frac);
    if (n == 3 || n == 6 || n == 7) {
        s.hasDate = true;
    } else {
        s = Stamp{};
        n = std::sscanf(t.c_str(), "%2d:%2d:%2d.%9[0-9]", &s.hour, &s.minute, &s.second, frac);
        if (n < 3) return false;
    }
    std::string digits = std::string(frac) + "000000000";
    s.fraction = static_cast<unsigned>(std::strtoul(digits.substr(0, 9).c_str(), nullptr, 10));
    if (s.hasDate && (s.month < 1 || s.month > 12 || s.day < 1 || s.day > 31)) return false;
    return s.hour <= 23 && s.minute <= 59 && s.second <= 59;
}

SQLRETURN ToDateTime(const ColumnType& type, const std::string& value, SQLSMALLINT cType,
                     SQLPOINTER target, SQLLEN& size, std::vector<DiagRecord>& records) {
    if (type.kind != ValueKind::kDateTime && type.kind != ValueKind::kText) {
        return Error(records, "07006", kRestricted);
    }
    Stamp s;
    if (!ParseStamp(value, s)) return Error(records, "22018", kDatetimeFormat);
    SQLRETURN rc = SQL_SUCCESS;
    if (cType == SQL_C_TYPE_DATE) {
        if (!s.hasDate) return Error(records, "22018", kDatetimeFormat);
        SQL_DATE_STRUCT d{static_cast<SQLSMALLINT>(s.year), static_cast<SQLUSMALLINT>(s.month),
                          static_cast<SQLUSMALLINT>(s.day)};
        std::memcpy(target, &d, sizeof d);
        size = sizeof d;
        if (s.hour != 0 || s.minute != 0 || s.second != 0 || s.fraction != 0) {
            records.push_back(DiagRecord{"01S07", 0, kFractional});
            rc = SQL_SUCCESS_WITH_INFO;
        }
    } else if (cType == SQL_C_TYPE_TIME) {
        SQL_TIME_STRUCT t{static_cast<SQLUSMALLINT>(s.hour), static_cast<SQLUSMALLINT>(s.minute),
                          static_cast<SQLUSMALLINT>(s.second)};
        std::memcpy(target, &t, sizeof t);
        size = sizeof t;
        if (s.fraction != 0) {
            records.push_back(DiagRecord{"01S07", 0, kFractional});
            rc = SQL_SUCCESS_WITH_INFO;
        }
    } else {
        if (!s.hasDate) return Error(records, "22018", kDatetimeFormat);
        SQL_TIMESTAMP_STRUCT ts{static_cast<SQLSMALLINT>(s.year),
                                static_cast<SQLUSMALLINT>(s.month),
                                static_cast<SQLUSMALLINT>(s.day),
                                static_cast<SQLUSMALLINT>(s.hour),
                                static_cast<SQLUSMALLINT>(s.minute),
                                static_cast<SQLUSMALLINT>(s.second),
                                s.fraction};
        std::memcpy(target, &ts, sizeof ts);
        size = sizeof ts;
    }
    return rc;
}

SQLRETURN ToGuid(const ColumnType& type, const std::string& value, SQLPOINTER target, SQLLEN& size,
                 std::vector<DiagRecord>& records) {
    if (type.kind != ValueKind::kGuid && type.kind != ValueKind::kText) {
        return Error(records, "07006", kRestricted);
    }
    std::optional<std::string> text = RenderValue(*DescribeDeclaredType("uniqueidentifier"), value);
    if (!text) return Error(records, "22018", kInvalidCast);
    auto hex = [&](size_t at, size_t digits) {
        return std::strtoull(text->substr(at, digits).c_str(), nullptr, 16);
    };
    SQLGUID g{};
    g.Data1 = static_cast<uint32_t>(hex(0, 8));
    g.Data2 = static_cast<uint16_t>(hex(9, 4));
    g.Data3 = static_cast<uint16_t>(hex(14, 4));
    const size_t bytes[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (size_t i = 0; i < 8; ++i) g.Data4[i] = static_cast<unsigned char>(hex(bytes[i], 2));
    std::memcpy(target, &g, sizeof g);
    size = sizeof g;
    return SQL_SUCCESS;
}

// SQL_C_NUMERIC with the defaults an unbound SQLGetData uses: the column's
// precision and scale 0.
SQLRETURN ToNumeric(const ColumnType& type, const Number& n, SQLPOINTER target, SQLLEN& size,
                    std::vector<DiagRecord>& records) {
    if (!n.plain) return Error(records, "22018", kInvalidCast);
    SQL_NUMERIC_STRUCT out{};
    out.precision = static_cast<SQLCHAR>(
        type.kind == ValueKind::kInteger || type.kind == ValueKind::kExact ? type.columnSize : 38);
    out.scale = 0;
    out.sign = n.negative ? 0 : 1;
    for (char digit : n.whole) {
        unsigned carry = static_cast<unsigned>(digit - '0');
        for (SQLCHAR& byte : out.val) {
            unsigned t = byte * 10u + carry;
            byte = static_cast<SQLCHAR>(t & 0xFF);
            carry = t >> 8;
        }
        if (carry != 0) return Error(records, "22003", kOutOfRange);
    }
    std::memcpy(target, &out, sizeof out);
    size = sizeof out;
    if (NonZero(n.fraction)) {
        records.push_back(DiagRecord{"01S07", 0, kFractional});
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

template <typename T>
void Store(SQLPOINTER target, T value, SQLLEN& size) {
    std::memcpy(target, &value, sizeof value);
    size = sizeof value;
}

}  // namespace

SQLSMALLINT DefaultCType(const ColumnType& type) {
    switch (type.sqlType) {
        case SQL_BIT:
            return SQL_C_BIT;
        case SQL_TINYINT:
            return SQL_C_UTINYINT;
        case SQL_SMALLINT:
            return SQL_C_SSHORT;
        case SQL_INTEGER:
            return SQL_C_SLONG;
        case SQL_BIGINT:
            return SQL_C_SBIGINT;
        case SQL_REAL:
            return SQL_C_FLOAT;
        case SQL_FLOAT:
            return SQL_C_DOUBLE;
        case SQL_TYPE_TIMESTAMP:
            return SQL_C_TYPE_TIMESTAMP;
        case SQL_GUID:
            return SQL_C_GUID;
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
            return SQL_C_WCHAR;
        default:
            return SQL_C_CHAR;
    }
}

bool IsCharacterCType(SQLSMALLINT cType) {
    return cType == SQL_C_CHAR || cType == SQL_C_WCHAR;
}

std::string CharacterBytes(SQLSMALLINT cType, const std::string& value) {
    if (cType == SQL_C_CHAR) return value;
    const std::u16string wide = Utf8ToUtf16(value);
    std::string bytes(wide.size() * sizeof(SQLWCHAR), '\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        SQLWCHAR unit = wide[i];
        std::memcpy(&bytes[i * sizeof unit], &unit, sizeof unit);
    }
    return bytes;
}

SQLRETURN ConvertFixed(const ColumnType& type, const std::string& value, SQLSMALLINT cType,
                       SQLPOINTER target, SQLLEN& size, std::vector<DiagRecord>& records) {
    switch (cType) {
        case SQL_C_TYPE_DATE:
        case SQL_C_TYPE_TIME:
        case SQL_C_TYPE_TIMESTAMP:
            return ToDateTime(type, value, cType, target, size, records);
        case SQL_C_GUID:
            return ToGuid(type, value, target, size, records);
        case SQL_C_BIT:
        case SQL_C_STINYINT:
        case SQL_C_TINYINT:
        case SQL_C_UTINYINT:
        case SQL_C_SSHORT:
        case SQL_C_SHORT:
        case SQL_C_USHORT:
        case SQL_C_SLONG:
        case SQL_C_LONG:
        case SQL_C_ULONG:
        case SQL_C_SBIGINT:
        case SQL_C_UBIGINT:
        case SQL_C_DOUBLE:
        case SQL_C_FLOAT:
        case SQL_C_NUMERIC:
            break;
        default:
            return Error(records, "HY003", "Program type out of range");
    }
    if (!IsNumeric(type) && type.kind != ValueKind::kText) {
        return Error(records, "07006", kRestricted);
    }
    Number n;
    if (!ParseNumber(value, n)) return Error(records, "22018", kInvalidCast);
    if (cType == SQL_C_NUMERIC) return ToNumeric(type, n, target, size, records);
    if (cType == SQL_C_DOUBLE || cType == SQL_C_FLOAT) {
        if (cType == SQL_C_FLOAT) {
            if (std::fabs(n.value) > std::numeric_limits<float>::max()) {
                return Error(records, "22003", kOutOfRange);
            }
            Store(target, static_cast<float>(n.value), size);
        } else {
            Store(target, n.value, size);
        }
        return SQL_SUCCESS;
    }
    long long v = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (cType) {
        case SQL_C_BIT:
            // 0 and 1 convert; a value between them or up to 2 is truncated.
            if (n.negative || n.value >= 2) return Error(records, "22003", kOutOfRange);
            rc = ToInteger(n, 0, 1, v, records);
            if (rc != SQL_ERROR) Store(target, static_cast<unsigned char>(v), size);
            return rc;
        case SQL_C_STINYINT:
        case SQL_C_TINYINT:
            rc = ToInteger(n, INT8_MIN, INT8_MAX, v, records);
            if (rc != SQL_ERROR) Store(target, static_cast<signed char>(v), size);
            return rc;
        case SQL_C_UTINYINT:
            rc = ToInteger(n, 0, UINT8_MAX, v, records);
            if (rc != SQL_ERROR) Store(target, static_cast<unsigned char>(v), size);
            return rc;
        case SQL_C_SSHORT:
        case SQL_C_SHORT:
            rc = ToInteger(n, INT16_MIN, INT16_MAX, v, records);
            if (rc != SQL_ERROR) Store(target, static_cast<SQLSMALLINT>(v), size);
            return rc;
        case SQL_C_USHORT:
            rc = ToInteger(n, 0, UINT16_MAX, v, records);
            if (rc != SQL_ERROR) Store(target, static_cast<SQLUSMALLINT>(v), size);
            return rc;
        case SQL_C_SLONG:
        case SQL_C_LONG:
            rc = ToInteger(n, INT32_MIN, INT32_MAX, v, records);
            if (rc != SQL_ERROR) Store(target, static_cast<SQLINTEGER>(v), size);
            return rc;
        case SQL_C_ULONG:
            rc = ToInteger(n, 0, UINT32_MAX, v, records);
            if (rc != SQL_ERROR) Store(target, static_cast<SQLUINTEGER>(v), size);
            return rc;
        case SQL_C_UBIGINT:
            rc = ToInteger(n, 0, INT64_MAX, v, records);
            if (rc != SQL_ERROR) Store(target, static_cast<SQLUBIGINT>(v), size);
            return rc;
        default:
            rc = ToInteger(n, INT64_MIN, INT64_MAX, v, records);
            if (rc != SQL_ERROR) Store(target, static_cast<SQLBIGINT>(v), size);
            return rc;
    }
}

}  // namespace rivo::mssql_driver
