// Reading ODBC results: the columns of a result, each field as the Value the
// ADO library would deliver over SQL Server's OLE DB provider, and the cursor
// that hands out the rows. A cursor reads from its statement on demand; when
// the connection is needed for the next command (or a transaction call) the
// cursor still reading is drained into memory first, because many drivers
// (FreeTDS among them) serve one pending result per connection only.
#include "db/ado/odbc/odbc_cursor.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "db/ado/odbc/odbc_diagnostics.h"
#include "db/ado/odbc/odbc_session.h"
#include "util/currency.h"
#include "util/decimal.h"
#include "util/text.h"

namespace rivo::ado::odbc {

ExactKind ExactKindOf(SQLSMALLINT type, std::u16string_view typeName, SQLULEN precision,
                      SQLSMALLINT scale) {
    std::u16string name = AsciiLower(typeName);
    for (std::u16string_view stem : {u"money", u"smallmoney"}) {
        if (StartsWith(name, stem)) return ExactKind::Money;
    }
    for (std::u16string_view stem : {u"decimal", u"numeric"}) {
        if (StartsWith(name, stem)) return ExactKind::Decimal;
    }
    if (type == SQL_DECIMAL || type == SQL_NUMERIC) {
        bool moneyShape = scale == 4 && (precision == 19 || precision == 10);
        return name.empty() && moneyShape ? ExactKind::Money : ExactKind::Decimal;
    }
    return ExactKind::None;
}

namespace {

// A numeric or decimal column's text as a Decimal. SQL Server's numeric holds
// up to 38 digits, a Decimal 96 bits (28 or 29 digits): a value whose whole
// part does not fit becomes a Double, which keeps its magnitude and never
// fails the read (the tool reads no such column; the catalog's log sequence
// numbers are numeric(25,0) and fit). Text in any other form (an exponent
// from a driver that renders decimals as floating point) is read as a
// Double too.
Value DecimalFromText(const std::u16string& text) {
    if (std::optional<Decimal> d = Decimal::Parse(text)) return Value::FromDecimal(*d);
    std::string narrow = ToUtf8(TrimBlanks(text));
    double value = 0;
    auto [end, ec] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (ec != std::errc() || end != narrow.data() + narrow.size()) {
        throw RuntimeError(kErrTypeMismatch, ErrorDescription(kErrTypeMismatch));
    }
    return Value::Double(value);
}

}  // namespace

Value RawField::Read() const {
    switch (exact) {
        case ExactKind::Decimal:
            return DecimalFromText(text);
        case ExactKind::Money:
            return Value::FromCurrency(ParseCurrency(text));
        case ExactKind::None:
            break;
    }
    return value;
}

std::vector<ColumnInfo> DescribeColumns(SQLHSTMT statement, SQLSMALLINT count) {
    std::vector<ColumnInfo> columns;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        std::vector<SQLWCHAR> name(256);
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;  // the precision of an exact number, digits its scale
        SQLRETURN rc =
            SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                            &nameLength, &type, &size, &digits, &nullable);
        if (SQL_SUCCEEDED(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.resize(static_cast<size_t>(nameLength) + 1);
            rc = SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                 &nameLength, &type, &size, &digits, &nullable);
        }
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement, false);
        size_t used =
            std::min(static_cast<size_t>(std::max<SQLSMALLINT>(nameLength, 0)), name.size() - 1);
        // The declared type name; a driver that cannot tell leaves it empty.
        SQLWCHAR typeName[64] = {};
        SQLSMALLINT typeNameBytes = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(statement, i, SQL_DESC_TYPE_NAME, typeName,
                                            sizeof typeName, &typeNameBytes, nullptr))) {
            typeName[0] = 0;
        }
        typeName[63] = 0;
        const std::u16string typeText(reinterpret_cast<const char16_t*>(typeName));
        columns.push_back({std::u16string(reinterpret_cast<const char16_t*>(name.data()), used),
                           type, ExactKindOf(type, typeText, size, digits), typeText, size,
                           digits});
    }
    return columns;
}

OdbcCursor::OdbcCursor(std::shared_ptr<OdbcSession> session, SQLHSTMT statement,
                       std::vector<ColumnInfo> columns)
    : session_(std::move(session)), statement_(statement), columns_(std::move(columns)) {
    for (const auto& c : columns_) names_.push_back(c.name);
}

std::vector<FieldInfo> OdbcCursor::Describe() const {
    std::vector<FieldInfo> fields;
    fields.reserve(columns_.size());
    for (const auto& c : columns_) {
        fields.push_back({c.name, c.typeName,
                          static_cast<int32_t>(std::min<SQLULEN>(c.size, INT32_MAX)), c.digits});
    }
    return fields;
}

OdbcCursor::~OdbcCursor() {
    Finish();
}

bool OdbcCursor::Advance() {
    if (!buffered_.empty()) {
        current_ = std::move(buffered_.front());
        buffered_.pop_front();
        return true;
    }
    if (pending_) {
        RuntimeError error = *pending_;
        pending_.reset();
        throw error;
    }
    if (detached_) RaiseError(kErrObjectClosed);
    if (statement_ == SQL_NULL_HSTMT) return false;
    if (!FetchRow(current_)) {
        Finish();
        return false;
    }
    return true;
}

bool OdbcCursor::Next(std::vector<Value>& row) {
    if (!Advance()) return false;
    row.clear();
    for (const RawField& field : current_) row.push_back(field.Read());
    return true;
}

void OdbcCursor::Drain() {
    try {
        RawRow row;
        while (FetchRow(row)) buffered_.push_back(std::move(row));
    } catch (const RuntimeError& e) {
        pending_ = e;
    }
    Finish();
}

// The connection closes under the cursor: its unread rows are gone.
void OdbcCursor::Detach() {
    Finish();
    detached_ = true;
}

void OdbcCursor::Finish() {
    if (statement_ != SQL_NULL_HSTMT) {
        SQLHANDLE handle = statement_;
        FreeHandle(SQL_HANDLE_STMT, handle);
        statement_ = SQL_NULL_HSTMT;
        session_->Release(this);
    }
}

// Fetches a row and takes each of its columns from the driver, in
// ascending order.
bool OdbcCursor::FetchRow(RawRow& row) {
    SQLRETURN rc = SQLFetch(statement_);
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement_, false);
    row.clear();
    row.reserve(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
        row.push_back(ReadColumn(static_cast<SQLUSMALLINT>(i + 1), columns_[i]));
    }
    return true;
}

template <typename T>
bool OdbcCursor::GetFixed(SQLUSMALLINT column, SQLSMALLINT cType, T& out) {
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(statement_, column, cType, &out, sizeof out, &indicator);
    if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement_, false);
    return indicator != SQL_NULL_DATA;
}

// Character data as UTF-16, read in pieces as long as the driver has more.
std::optional<std::u16string> OdbcCursor::GetText(SQLUSMALLINT column) {
    constexpr size_t kUnits = 2048;
    constexpr SQLLEN kBytes = kUnits * sizeof(SQLWCHAR);
    if (piece_.size() != kUnits) piece_.assign(kUnits, 0);
    std::u16string text;
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc =
            SQLGetData(statement_, column, SQL_C_WCHAR, piece_.data(), kBytes, &indicator);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement_, false);
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        bool truncated =
            rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > kBytes - 2);
        size_t units = kUnits - 1;
        if (!truncated && indicator == SQL_NO_TOTAL) {
            units = 0;
            while (units < kUnits - 1 && piece_[units] != 0) ++units;
        } else if (!truncated) {
            units = std::min(static_cast<size_t>(indicator) / sizeof(SQLWCHAR), kUnits - 1);
        }
        text.append(reinterpret_cast<const char16_t*>(piece_.data()), units);
        if (!truncated) break;
    }
    return text;
}

RawField OdbcCursor::ReadColumn(SQLUSMALLINT column, const ColumnInfo& info) {
    RawField field;
    if (info.exact != ExactKind::None) {
        std::optional<std::u16string> text = GetText(column);
        if (!text) {
            field.value = Value::Null();
        } else {
            field.exact = info.exact;
            field.text = std::move(*text);
        }
    } else {
        field.value = ReadValue(column, info.type);
    }
    return field;
}

// A column of a fixed-size or character type, read as its own C type.
Value OdbcCursor::ReadValue(SQLUSMALLINT column, SQLSMALLINT type) {
    switch (type) {
        case SQL_BIT: {
            SQLINTEGER v = 0;
            return GetFixed(column, SQL_C_SLONG, v) ? Value::Boolean(v != 0) : Value::Null();
        }
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT: {
            SQLBIGINT v = 0;
            if (!GetFixed(column, SQL_C_SBIGINT, v)) return Value::Null();
            bool small = type == SQL_TINYINT || type == SQL_SMALLINT;
            if (small && v >= INT16_MIN && v <= INT16_MAX) {
                return Value::Integer(static_cast<int16_t>(v));
            }
            if (v >= INT32_MIN && v <= INT32_MAX) return Value::Long(static_cast<int32_t>(v));
            return Value::Double(static_cast<double>(v));
        }
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            SQLDOUBLE v = 0;
            return GetFixed(column, SQL_C_DOUBLE, v) ? Value::Double(v) : Value::Null();
        }
        case SQL_TYPE_DATE:
        case SQL_DATE: {
            SQL_DATE_STRUCT d{};
            if (!GetFixed(column, SQL_C_TYPE_DATE, d)) return Value::Null();
            return Value::Date(DateTime{d.year, d.month, d.day, 0, 0, 0});
        }
        case SQL_TYPE_TIME:
        case SQL_TIME: {
            // A time of day alone is a date on the ADO library's day zero.
            SQL_TIME_STRUCT t{};
            if (!GetFixed(column, SQL_C_TYPE_TIME, t)) return Value::Null();
            return Value::Date(DateTime{1899, 12, 30, t.hour, t.minute, t.second});
        }
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP: {
            SQL_TIMESTAMP_STRUCT ts{};
            if (!GetFixed(column, SQL_C_TYPE_TIMESTAMP, ts)) return Value::Null();
            return Value::Date(DateTime{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second});
        }
        default: {
            std::optional<std::u16string> text = GetText(column);
            return text ? Value::String(std::move(*text)) : Value::Null();
        }
    }
}

}  // namespace rivo::ado::odbc
