// SQLGetDiagRecW and SQLGetDiagFieldW of the SQL Server test driver: the
// records the last call on a handle left, in the order the driver added them.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>

#include "driver_text.h"
#include "handles.h"

#define RIVO_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

using namespace rivo::mssql_driver;

namespace {

Diagnostics* DiagnosticsOf(SQLSMALLINT type, SQLHANDLE handle) {
    if (handle == nullptr) return nullptr;
    switch (type) {
        case SQL_HANDLE_ENV:
            return &static_cast<Environment*>(handle)->diag;
        case SQL_HANDLE_DBC:
            return &static_cast<Connection*>(handle)->diag;
        case SQL_HANDLE_STMT:
            return &static_cast<Statement*>(handle)->diag;
        default:
            return nullptr;
    }
}

// The class origin of a state: "ODBC 3.0" for the classes ODBC defines,
// "ISO 9075" for the standard's own.
const char* ClassOrigin(const std::string& state) {
    static const char* const odbcClasses[] = {"01S", "07S", "08S", "21S", "25S", "42S", "HY", "IM"};
    for (const char* prefix : odbcClasses) {
        if (state.rfind(prefix, 0) == 0) return "ODBC 3.0";
    }
    return "ISO 9075";
}

}  // namespace

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle,
                                                    SQLSMALLINT number, SQLWCHAR* state,
                                                    SQLINTEGER* native, SQLWCHAR* message,
                                                    SQLSMALLINT messageMax,
                                                    SQLSMALLINT* messageLength) {
    Diagnostics* diag = DiagnosticsOf(type, handle);
    if (diag == nullptr) return SQL_INVALID_HANDLE;
    if (number < 1) return SQL_ERROR;
    if (static_cast<size_t>(number) > diag->records.size()) return SQL_NO_DATA;
    const DiagRecord& r = diag->records[static_cast<size_t>(number) - 1];
    if (state != nullptr) PutWide(r.state, state, 6 * sizeof(SQLWCHAR), nullptr);
    if (native != nullptr) *native = r.native;
    SQLLEN full = 0;
    bool whole = PutWide(r.message, message, static_cast<SQLLEN>(messageMax) * 2, &full);
    if (messageLength != nullptr) *messageLength = static_cast<SQLSMALLINT>(full / 2);
    return whole ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT type, SQLHANDLE handle,
                                                      SQLSMALLINT number, SQLSMALLINT field,
                                                      SQLPOINTER value, SQLSMALLINT bytes,
                                                      SQLSMALLINT* length) {
    Diagnostics* diag = DiagnosticsOf(type, handle);
    if (diag == nullptr) return SQL_INVALID_HANDLE;
    auto putInteger = [&](SQLINTEGER n) {
        if (value != nullptr) *static_cast<SQLINTEGER*>(value) = n;
        return SQL_SUCCESS;
    };
    auto putText = [&](const std::string& text) {
        SQLLEN full = 0;
        bool whole = PutWide(text, value, bytes, &full);
        if (length != nullptr) *length = static_cast<SQLSMALLINT>(full);
        return whole ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
    };
    // Header fields.
    switch (field) {
        case SQL_DIAG_NUMBER:
            return putInteger(static_cast<SQLINTEGER>(diag->records.size()));
        case SQL_DIAG_RETURNCODE:
            if (value != nullptr) *static_cast<SQLRETURN*>(value) = diag->returnCode;
            return SQL_SUCCESS;
        case SQL_DIAG_ROW_COUNT:
        case SQL_DIAG_CURSOR_ROW_COUNT:
            if (type != SQL_HANDLE_STMT) return SQL_ERROR;
            if (value != nullptr) *static_cast<SQLLEN*>(value) = diag->rowCount;
            return SQL_SUCCESS;
        case SQL_DIAG_DYNAMIC_FUNCTION:
            if (type != SQL_HANDLE_STMT) return SQL_ERROR;
            return putText("");
        case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
            if (type != SQL_HANDLE_STMT) return SQL_ERROR;
            return putInteger(SQL_DIAG_UNKNOWN_STATEMENT);
        default:
            break;
    }
    if (number < 1) return SQL_ERROR;
    if (static_cast<size_t>(number) > diag->records.size()) return SQL_NO_DATA;
    const DiagRecord& r = diag->records[static_cast<size_t>(number) - 1];
    switch (field) {
        case SQL_DIAG_SQLSTATE:
            return putText(r.state);
        case SQL_DIAG_NATIVE:
            return putInteger(r.native);
        case SQL_DIAG_MESSAGE_TEXT:
            return putText(r.message);
        case SQL_DIAG_CLASS_ORIGIN:
            return putText(ClassOrigin(r.state));
        case SQL_DIAG_SUBCLASS_ORIGIN:
            return putText(ClassOrigin(r.state));
        case SQL_DIAG_CONNECTION_NAME:
            return putText("");
        case SQL_DIAG_SERVER_NAME: {
            const Connection* c = nullptr;
            if (type == SQL_HANDLE_DBC) c = static_cast<Connection*>(handle);
            if (type == SQL_HANDLE_STMT) c = static_cast<Statement*>(handle)->connection;
            return putText(c != nullptr ? c->server : "");
        }
        case SQL_DIAG_COLUMN_NUMBER:
            return putInteger(SQL_COLUMN_NUMBER_UNKNOWN);
        case SQL_DIAG_ROW_NUMBER:
            if (value != nullptr) *static_cast<SQLLEN*>(value) = SQL_ROW_NUMBER_UNKNOWN;
            return SQL_SUCCESS;
        default:
            return SQL_ERROR;
    }
}
