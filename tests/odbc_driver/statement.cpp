// Statement entry points of the SQL Server test driver: executing a
// statement text by looking it up in the script, result sets and row counts,
// column metadata, SQLGetData in ascending column order and in pieces, and
// the refusals of a connection that is busy with another statement's results.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "driver_text.h"
#include "get_data.h"
#include "handles.h"

#define RIVO_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace rivo::mssql_driver {

SQLRETURN AllocStatement(Connection& c, SQLHANDLE* out) {
    Reset(c.diag);
    if (!c.connected) return DriverError(nullptr, c.diag, "08003", "Connection not open");
    if (c.dead) return LinkFailure(c, c.diag);
    auto* s = new Statement;
    s->connection = &c;
    c.statements.push_back(s);
    *out = s;
    return SQL_SUCCESS;
}

SQLRETURN FreeStatement(Statement* s) {
    auto& list = s->connection->statements;
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
    delete s;
    return SQL_SUCCESS;
}

namespace {

bool IsSetNocount(const std::string& text, bool& on) {
    std::string t = Lower(Trim(text));
    // Blanks between the words do not matter to the server.
    std::string words;
    for (char ch : t) {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            if (!words.empty() && words.back() != ' ') words += ' ';
        } else {
            words += ch;
        }
    }
    if (words == "set nocount on") {
        on = true;
        return true;
    }
    if (words == "set nocount off") {
        on = false;
        return true;
    }
    return false;
}

SQLRETURN Warn(Diagnostics& diag, const char* state, const char* message) {
    Add(diag, state, 0, std::string(kDriverPrefix) + message);
    diag.returnCode = SQL_SUCCESS_WITH_INFO;
    return SQL_SUCCESS_WITH_INFO;
}

// Moves to result `index`: a result set starts before its first row.
void Enter(Statement& s, size_t index) {
    s.current = index;
    s.row = -1;
    s.lastColumn = 0;
    s.offset = 0;
    s.finished = false;
}

SQLRETURN Execute(Statement& s, const std::string& text) {
    Reset(s.diag);
    Connection& c = *s.connection;
    if (c.dead) return LinkFailure(c, s.diag);
    if (s.HasPendingResults()) return DriverError(&c, s.diag, "24000", "Invalid cursor state");
    for (const Statement* other : c.statements) {
        if (other != &s && other->HasPendingResults()) {
            return DriverError(&c, s.diag, "HY000",
                               "Connection is busy with results for another hstmt");
        }
    }
    s.Close();
    Log(c, {"EXEC", text});
    bool on = false;
    if (IsSetNocount(text, on)) {
        c.nocount = on;
        s.executed = true;
        return SQL_SUCCESS;
    }
    const ScriptedStatement* scripted = c.script->Find(text);
    if (scripted == nullptr) {
        return DriverError(&c, s.diag, "HY000", "test driver: statement not scripted: " + text);
    }
    if (!c.autocommit) c.work = true;
    // The results the server sends before the statement's error, if any.
    std::vector<Result> results(
        scripted->results.begin(),
        scripted->results.begin() + static_cast<std::ptrdiff_t>(scripted->errorsAfter));
    if (scripted->errors.empty()) results = scripted->results;
    if (c.nocount) {
        // With NOCOUNT on the server sends no counts: the results are the
        // result sets alone, or one result whose count is not known.
        std::vector<Result> rowsets;
        for (const Result& r : results) {
            if (r.isRowset) rowsets.push_back(r);
        }
        if (rowsets.empty() && scripted->errors.empty())
            rowsets.push_back(Result{false, {}, {}, -1, {}});
        results = std::move(rowsets);
    }
    if (results.empty()) return ServerFail(c, s.diag, scripted->errors);
    s.executed = true;
    s.results = std::move(results);
    s.laterErrors = scripted->errors;
    s.errorsAfter = s.results.size();
    Enter(s, 0);
    // A searched UPDATE or DELETE that changed no row answers SQL_NO_DATA,
    // also when further results follow it (SQLMoreResults then goes on).
    if (!s.results[0].isRowset && s.results[0].count == 0) {
        s.diag.returnCode = SQL_NO_DATA;
        return SQL_NO_DATA;
    }
    return SQL_SUCCESS;
}

Statement* AsStatement(SQLHSTMT handle) {
    return static_cast<Statement*>(handle);
}

const Column* ColumnOf(Statement& s, SQLUSMALLINT number) {
    const Result* r = s.CurrentResult();
    if (r == nullptr || !r->isRowset || number < 1 || number > r->columns.size()) return nullptr;
    return &r->columns[number - 1];
}

SQLRETURN GetData(Statement& s, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER target,
                  SQLLEN bytes, SQLLEN* indicator) {
    Reset(s.diag);
    Connection& c = *s.connection;
    if (c.dead) return LinkFailure(c, s.diag);
    const Result* r = s.CurrentResult();
    if (r == nullptr || !r->isRowset || s.row < 0 ||
        s.row >= static_cast<long long>(r->rows.size())) {
        return DriverError(&c, s.diag, "24000", "Invalid cursor state");
    }
    const Column* column = ColumnOf(s, number);
    // Without SQL_GD_ANY_ORDER a column before the last one read is gone.
    if (column == nullptr || number < s.lastColumn) {
        return DriverError(&c, s.diag, "07009", "Invalid Descriptor Index");
    }
    if (number > s.lastColumn) {
        s.lastColumn = number;
        s.offset = 0;
        s.finished = false;
    }
    if (s.finished) {
        s.diag.returnCode = SQL_NO_DATA;
        return SQL_NO_DATA;
    }
    if (cType == SQL_C_DEFAULT) cType = DefaultCType(column->type);
    const std::optional<std::string>& value = r->rows[static_cast<size_t>(s.row)][number - 1];
    if (!value) {
        if (indicator == nullptr) {
            return DriverError(&c, s.diag, "22002", "Indicator variable required but not supplied");
        }
        *indicator = SQL_NULL_DATA;
        s.finished = true;
        return SQL_SUCCESS;
    }
    if (target == nullptr) return DriverError(&c, s.diag, "HY009", "Invalid use of null pointer");
    if (!IsCharacterCType(cType)) {
        std::vector<DiagRecord> records;
        SQLLEN size = 0;
        SQLRETURN rc = ConvertFixed(column->type, *value, cType, target, size, records);
        for (DiagRecord& record : records) record.message = kDriverPrefix + record.message;
        if (rc == SQL_ERROR) return Fail(c, s.diag, records);
        s.finished = true;
        if (indicator != nullptr) *indicator = size;
        s.diag.records = records;
        s.diag.returnCode = rc;
        return rc;
    }
    if (bytes < 0) return DriverError(&c, s.diag, "HY090", "Invalid string or buffer length");
    const std::string data = CharacterBytes(cType, *value);
    const size_t unit = cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 1;
    const size_t remaining = data.size() - s.offset;
    const Pieces pieces = c.script->pieces;
    if (indicator != nullptr) {
        // What was left before this call, in bytes.
        *indicator = pieces == Pieces::kNoTotal ? SQL_NO_TOTAL : static_cast<SQLLEN>(remaining);
    }
    const size_t room = static_cast<size_t>(bytes) / unit;
    if (room == 0) {
        return Warn(s.diag, "01004", "String data, right truncation");
    }
    // The buffer less the terminator, as the documented rule has it.
    size_t take = std::min(remaining, (room - 1) * unit);
    if (take < remaining && pieces == Pieces::kWholeCharacters) {
        // A piece ends on a whole character: no half of a surrogate pair
        // or of a UTF-8 sequence.
        if (unit == 2 && take >= 2) {
            SQLWCHAR last = 0;
            std::memcpy(&last, &data[s.offset + take - 2], 2);
            if (last >= 0xD800 && last < 0xDC00) take -= 2;
        } else if (unit == 1) {
            while (take > 0 && (static_cast<unsigned char>(data[s.offset + take]) & 0xC0) == 0x80) {
                --take;
            }
        }
    }
    std::memcpy(target, data.data() + s.offset, take);
    std::memset(static_cast<char*>(target) + take, 0, unit);
    s.offset += take;
    if (take < remaining) return Warn(s.diag, "01004", "String data, right truncation");
    s.finished = true;
    return SQL_SUCCESS;
}

SQLRETURN ColAttribute(Statement& s, SQLUSMALLINT number, SQLUSMALLINT field, SQLPOINTER text,
                       SQLSMALLINT bytes, SQLSMALLINT* length, SQLLEN* numeric) {
    Reset(s.diag);
    const Result* r = s.CurrentResult();
    if (field == SQL_DESC_COUNT || field == SQL_COLUMN_COUNT) {
        if (numeric != nullptr) {
            *numeric = r != nullptr && r->isRowset ? static_cast<SQLLEN>(r->columns.size()) : 0;
        }
        return SQL_SUCCESS;
    }
    const Column* column = ColumnOf(s, number);
    if (column == nullptr) {
        return DriverError(s.connection, s.diag, "07009", "Invalid Descriptor Index");
    }
    const ColumnType& t = column->type;
    std::optional<std::string> answer;
    SQLLEN value = 0;
    const bool exact = t.kind == ValueKind::kExact || t.kind == ValueKind::kInteger;
    switch (field) {
        case SQL_DESC_NAME:
        case SQL_DESC_LABEL:
        case SQL_DESC_BASE_COLUMN_NAME:
        case SQL_COLUMN_NAME:
            answer = column->name;
            break;
        case SQL_DESC_TYPE_NAME:
            answer = t.typeName;
            break;
        case SQL_DESC_TABLE_NAME:
        case SQL_DESC_BASE_TABLE_NAME:
        case SQL_DESC_SCHEMA_NAME:
        case SQL_DESC_CATALOG_NAME:
        case SQL_DESC_LITERAL_PREFIX:
        case SQL_DESC_LITERAL_SUFFIX:
        case SQL_DESC_LOCAL_TYPE_NAME:
            answer = "";
            break;
        case SQL_DESC_CONCISE_TYPE:
            value = t.sqlType;
            break;
        case SQL_DESC_TYPE:
            // The verbose type of a datetime column is SQL_DATETIME.
            value = t.sqlType == SQL_TYPE_TIMESTAMP ? SQL_DATETIME : t.sqlType;
            break;
        case SQL_DESC_DATETIME_INTERVAL_CODE:
            value = t.sqlType == SQL_TYPE_TIMESTAMP ? SQL_CODE_TIMESTAMP : 0;
            break;
        case SQL_DESC_PRECISION:
            if (exact || t.kind == ValueKind::kApproximate) {
                value = static_cast<SQLLEN>(t.columnSize);
            } else if (t.kind == ValueKind::kDateTime) {
                value = t.decimalDigits;
            }
            break;
        case SQL_COLUMN_PRECISION:
        case SQL_DESC_LENGTH:
            value = static_cast<SQLLEN>(t.columnSize);
            break;
        case SQL_DESC_SCALE:
        case SQL_COLUMN_SCALE:
            value = exact ? t.decimalDigits : 0;
            break;
        case SQL_DESC_OCTET_LENGTH:
        case SQL_COLUMN_LENGTH:
            value = OctetLength(t);
            break;
        case SQL_DESC_DISPLAY_SIZE:
            value = DisplaySize(t);
            break;
        case SQL_DESC_NULLABLE:
        case SQL_COLUMN_NULLABLE:
            value = column->nullable ? SQL_NULLABLE : SQL_NO_NULLS;
            break;
        case SQL_DESC_UNSIGNED:
            value = t.isUnsigned ? SQL_TRUE : SQL_FALSE;
            break;
        case SQL_DESC_FIXED_PREC_SCALE:
            value = t.fixedPrecScale ? SQL_TRUE : SQL_FALSE;
            break;
        case SQL_DESC_NUM_PREC_RADIX:
            value = exact ? 10 : t.kind == ValueKind::kApproximate ? 2 : 0;
            break;
        case SQL_DESC_CASE_SENSITIVE:
            value = SQL_FALSE;
            break;
        case SQL_DESC_SEARCHABLE:
            value = SQL_PRED_SEARCHABLE;
            break;
        case SQL_DESC_UPDATABLE:
            value = SQL_ATTR_READWRITE_UNKNOWN;
            break;
        case SQL_DESC_AUTO_UNIQUE_VALUE:
            value = SQL_FALSE;
            break;
        case SQL_DESC_UNNAMED:
            value = column->name.empty() ? SQL_UNNAMED : SQL_NAMED;
            break;
        default:
            return DriverError(s.connection, s.diag, "HY091",
                               "Invalid descriptor field identifier");
    }
    if (!answer) {
        if (numeric != nullptr) *numeric = value;
        return SQL_SUCCESS;
    }
    SQLLEN full = 0;
    bool whole = PutWide(*answer, text, bytes, &full);
    if (length != nullptr) *length = static_cast<SQLSMALLINT>(full);
    return whole ? SQL_SUCCESS : Warn(s.diag, "01004", "String data, right truncation");
}

}  // namespace

}  // namespace rivo::mssql_driver

using namespace rivo::mssql_driver;

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT stmt, SQLWCHAR* text,
                                                    SQLINTEGER length) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    return Execute(*AsStatement(stmt), FromWide(text, length));
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    Statement& s = *AsStatement(stmt);
    Reset(s.diag);
    const Result* r = s.CurrentResult();
    if (count != nullptr) {
        *count = r != nullptr && r->isRowset ? static_cast<SQLSMALLINT>(r->columns.size()) : 0;
    }
    return SQL_SUCCESS;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT stmt, SQLUSMALLINT number,
                                                     SQLWCHAR* name, SQLSMALLINT nameMax,
                                                     SQLSMALLINT* nameLength, SQLSMALLINT* dataType,
                                                     SQLULEN* columnSize,
                                                     SQLSMALLINT* decimalDigits,
                                                     SQLSMALLINT* nullable) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    Statement& s = *AsStatement(stmt);
    Reset(s.diag);
    const Column* column = ColumnOf(s, number);
    if (column == nullptr) {
        return DriverError(s.connection, s.diag, "07009", "Invalid Descriptor Index");
    }
    if (dataType != nullptr) *dataType = column->type.sqlType;
    if (columnSize != nullptr) *columnSize = column->type.columnSize;
    if (decimalDigits != nullptr) *decimalDigits = column->type.decimalDigits;
    if (nullable != nullptr) *nullable = column->nullable ? SQL_NULLABLE : SQL_NO_NULLS;
    SQLLEN full = 0;
    bool whole = PutWide(column->name, name, static_cast<SQLLEN>(nameMax) * 2, &full);
    if (nameLength != nullptr) *nameLength = static_cast<SQLSMALLINT>(full / 2);
    return whole ? SQL_SUCCESS : Warn(s.diag, "01004", "String data, right truncation");
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT stmt, SQLUSMALLINT number,
                                                      SQLUSMALLINT field, SQLPOINTER text,
                                                      SQLSMALLINT bytes, SQLSMALLINT* length,
                                                      SQLLEN* numeric) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    return ColAttribute(*AsStatement(stmt), number, field, text, bytes, length, numeric);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT stmt) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    Statement& s = *AsStatement(stmt);
    Reset(s.diag);
    Connection& c = *s.connection;
    if (c.dead) return LinkFailure(c, s.diag);
    const Result* r = s.CurrentResult();
    if (r == nullptr || !r->isRowset)
        return DriverError(&c, s.diag, "24000", "Invalid cursor state");
    const auto rows = static_cast<long long>(r->rows.size());
    if (s.row < rows) ++s.row;
    s.lastColumn = 0;
    s.offset = 0;
    s.finished = false;
    if (s.row >= rows && !r->fetchErrors.empty()) {
        // The server met an error on the next row: the statement ends there.
        const std::vector<DiagRecord> errors = r->fetchErrors;
        s.Close();
        return ServerFail(c, s.diag, errors);
    }
    if (s.row >= rows) {
        s.diag.returnCode = SQL_NO_DATA;
        return SQL_NO_DATA;
    }
    return SQL_SUCCESS;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT stmt, SQLUSMALLINT number,
                                                SQLSMALLINT cType, SQLPOINTER target, SQLLEN bytes,
                                                SQLLEN* indicator) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    return GetData(*AsStatement(stmt), number, cType, target, bytes, indicator);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLRowCount(SQLHSTMT stmt, SQLLEN* count) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    Statement& s = *AsStatement(stmt);
    Reset(s.diag);
    const Result* r = s.CurrentResult();
    SQLLEN answer = -1;
    if (r != nullptr && !r->isRowset) {
        // A count the server did not send (NOCOUNT on) reads as 0.
        answer = r->count < 0 ? 0 : static_cast<SQLLEN>(r->count);
    }
    if (count != nullptr) *count = answer;
    return SQL_SUCCESS;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLMoreResults(SQLHSTMT stmt) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    Statement& s = *AsStatement(stmt);
    Reset(s.diag);
    Connection& c = *s.connection;
    if (c.dead) return LinkFailure(c, s.diag);
    if (s.executed && s.current + 1 >= s.errorsAfter && !s.laterErrors.empty()) {
        const std::vector<DiagRecord> errors = s.laterErrors;
        s.Close();
        return ServerFail(c, s.diag, errors);
    }
    if (!s.executed || s.current + 1 >= s.results.size()) {
        s.Close();
        s.diag.returnCode = SQL_NO_DATA;
        return SQL_NO_DATA;
    }
    // A later count of 0 is still a result: SQL_SUCCESS, not SQL_NO_DATA.
    Enter(s, s.current + 1);
    return SQL_SUCCESS;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    Statement* s = AsStatement(stmt);
    Reset(s->diag);
    if (option == SQL_DROP) return FreeStatement(s);
    if (option == SQL_CLOSE) s->Close();
    return SQL_SUCCESS;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT stmt) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    Statement& s = *AsStatement(stmt);
    Reset(s.diag);
    const Result* r = s.CurrentResult();
    if (r == nullptr || !r->isRowset) {
        return DriverError(s.connection, s.diag, "24000", "Invalid cursor state");
    }
    s.Close();
    return SQL_SUCCESS;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLCancel(SQLHSTMT stmt) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    Statement& s = *AsStatement(stmt);
    Reset(s.diag);
    s.Close();
    return SQL_SUCCESS;
}

namespace {

SQLRETURN SetStmtAttr(Statement& s, SQLINTEGER attribute, SQLPOINTER value) {
    Reset(s.diag);
    const auto number = static_cast<SQLULEN>(reinterpret_cast<uintptr_t>(value));
    switch (attribute) {
        case SQL_ATTR_QUERY_TIMEOUT:
            s.queryTimeout = number;
            return SQL_SUCCESS;
        case SQL_ATTR_CURSOR_TYPE:
        case SQL_ATTR_CONCURRENCY:
        case SQL_ATTR_ROW_ARRAY_SIZE:
        case SQL_ATTR_MAX_ROWS:
        case SQL_ATTR_NOSCAN:
            return SQL_SUCCESS;
        default:
            return DriverError(nullptr, s.diag, "HY092", "Invalid attribute/option identifier");
    }
}

SQLRETURN GetStmtAttr(Statement& s, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER* length) {
    Reset(s.diag);
    SQLULEN answer = 0;
    switch (attribute) {
        case SQL_ATTR_QUERY_TIMEOUT:
            answer = s.queryTimeout;
            break;
        case kSoptSsNocountStatus:
            answer = s.connection->nocount ? 1 : 0;
            break;
        case SQL_ATTR_CURSOR_TYPE:
            answer = SQL_CURSOR_FORWARD_ONLY;
            break;
        case SQL_ATTR_CONCURRENCY:
            answer = SQL_CONCUR_READ_ONLY;
            break;
        case SQL_ATTR_ROW_ARRAY_SIZE:
            answer = 1;
            break;
        case SQL_ATTR_MAX_ROWS:
            answer = 0;
            break;
        case SQL_ATTR_ROW_NUMBER:
            answer = s.row >= 0 ? static_cast<SQLULEN>(s.row + 1) : 0;
            break;
        default:
            return DriverError(nullptr, s.diag, "HY092", "Invalid attribute/option identifier");
    }
    if (value != nullptr) *static_cast<SQLULEN*>(value) = answer;
    if (length != nullptr) *length = sizeof answer;
    return SQL_SUCCESS;
}

}  // namespace

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute,
                                                    SQLPOINTER value, SQLINTEGER) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    return SetStmtAttr(*AsStatement(stmt), attribute, value);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attribute,
                                                     SQLPOINTER value, SQLINTEGER) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    return SetStmtAttr(*AsStatement(stmt), attribute, value);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute,
                                                    SQLPOINTER value, SQLINTEGER,
                                                    SQLINTEGER* length) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    return GetStmtAttr(*AsStatement(stmt), attribute, value, length);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attribute,
                                                     SQLPOINTER value, SQLINTEGER,
                                                     SQLINTEGER* length) {
    if (stmt == nullptr) return SQL_INVALID_HANDLE;
    return GetStmtAttr(*AsStatement(stmt), attribute, value, length);
}
