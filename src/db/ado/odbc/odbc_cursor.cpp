// Reading ODBC results: the cursor that hands out the rows, each column
// taken from the driver in ascending order. A cursor reads from its
// statement on demand; when the connection is needed for the next command (or a transaction call)
// the cursor still reading is drained into memory first, because many drivers (FreeTDS among them)
// serve one pending result per connection only.
#include "db/ado/odbc/odbc_cursor.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "db/ado/odbc/odbc_diagnostics.h"
#include "db/ado/odbc/odbc_session.h"
#include "util/runtime_error.h"

namespace rivo::ado::odbc {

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
    bool fetched = false;
    try {
        fetched = FetchRow(current_);
    } catch (...) {
        // The server ended the result with the error: the statement gives
        // the connection back, as at the end of the rows.
        Finish();
        throw;
    }
    if (!fetched) Finish();
    return fetched;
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
// Each piece is as long as the driver says: a piece that ends the column
// (SQL_SUCCESS, or a length that fits the buffer) holds the length the
// driver reported; a piece cut short (01004: a length beyond the buffer, or
// SQL_NO_TOTAL) ends at the terminator the driver wrote after it. ODBC puts
// that at the buffer's last unit, but a driver may cut a unit earlier to
// keep a surrogate pair whole, so it is looked for. When the driver reports
// lengths, each one must be what the pieces before it left; a driver whose
// pieces and lengths disagree is refused rather than read as other text.
std::optional<std::u16string> OdbcCursor::GetText(SQLUSMALLINT column) {
    constexpr size_t kUnits = 2048;
    constexpr SQLLEN kBytes = kUnits * sizeof(SQLWCHAR);
    if (piece_.size() != kUnits) piece_.assign(kUnits, 0);
    auto refuse = [] {
        throw RuntimeError(kErrProviderStatement,
                           u"ODBC ドライバーが返した文字データの長さが一致しません。");
    };
    std::u16string text;
    SQLLEN left = SQL_NO_TOTAL;  // bytes still to come after the last piece, when known
    for (;;) {
        // Units the driver does not write stay non-zero, so the last zero
        // unit of the buffer is the terminator it wrote.
        std::fill(piece_.begin(), piece_.end(), static_cast<SQLWCHAR>(0xFFFF));
        SQLLEN indicator = 0;
        SQLRETURN rc =
            SQLGetData(statement_, column, SQL_C_WCHAR, piece_.data(), kBytes, &indicator);
        if (rc == SQL_NO_DATA) {
            if (left != SQL_NO_TOTAL && left != 0) refuse();
            break;
        }
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement_, false);
        if (indicator == SQL_NULL_DATA) {
            if (!text.empty()) refuse();
            return std::nullopt;
        }
        const bool known = indicator != SQL_NO_TOTAL;
        if (known && (indicator < 0 || indicator % sizeof(SQLWCHAR) != 0 ||
                      (left != SQL_NO_TOTAL && indicator != left))) {
            refuse();
        }
        const bool cut = rc == SQL_SUCCESS_WITH_INFO && (!known || indicator > kBytes - 2);
        if (rc == SQL_SUCCESS && known && indicator > kBytes - 2) refuse();
        size_t units = 0;
        if (known && !cut) {
            units = static_cast<size_t>(indicator) / sizeof(SQLWCHAR);
        } else {
            auto terminator = std::find(piece_.rbegin(), piece_.rend(), SQLWCHAR{0});
            if (terminator == piece_.rend()) refuse();
            units = static_cast<size_t>(piece_.rend() - terminator) - 1;
            // A cut piece that brings nothing would never end.
            if (cut && units == 0) refuse();
        }
        text.append(reinterpret_cast<const char16_t*>(piece_.data()), units);
        if (!cut) break;
        left = known ? indicator - static_cast<SQLLEN>(units * sizeof(SQLWCHAR)) : SQL_NO_TOTAL;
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
