// Environment and connection entry points of the SQL Server test driver:
// handles, attributes, connecting by connection string against the script's
// servers, logins and databases, SQLGetInfoW, transactions and disconnecting.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "driver_text.h"
#include "handles.h"

#define RIVO_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

namespace rivo::mssql_driver {

namespace {

// Connection strings: KEY=value pairs joined by ";", a value in braces may
// hold ";" and "}}" stands for "}". Keys are matched without regard to case.
std::map<std::string, std::string> ParseConnectionString(const std::string& text) {
    std::map<std::string, std::string> items;
    size_t i = 0;
    while (i < text.size()) {
        size_t equals = text.find('=', i);
        if (equals == std::string::npos) break;
        std::string key = Lower(Trim(text.substr(i, equals - i)));
        i = equals + 1;
        std::string value;
        if (i < text.size() && text[i] == '{') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '}') {
                    if (i + 1 < text.size() && text[i + 1] == '}') {
                        value += '}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            size_t semicolon = text.find(';', i);
            i = semicolon == std::string::npos ? text.size() : semicolon + 1;
        } else {
            size_t semicolon = text.find(';', i);
            value =
                text.substr(i, semicolon == std::string::npos ? std::string::npos : semicolon - i);
            i = semicolon == std::string::npos ? text.size() : semicolon + 1;
        }
        if (!key.empty() && items.count(key) == 0) items[key] = value;
    }
    return items;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    // Server and database names are not case-sensitive on SQL Server.
    for (const std::string& n : names) {
        if (Lower(n) == Lower(name)) return true;
    }
    return false;
}

// "<pid>.<n>": the driver manager unloads the driver when its last
// connection closes, so the number comes from the clock, not a counter.
std::string NextConnectionId() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::to_string(getpid()) + "." +
           std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

SQLRETURN Connect(Connection& c, const std::string& connectionString) {
    Reset(c.diag);
    if (c.connected) return DriverError(&c, c.diag, "08002", "Connection name in use");
    auto items = ParseConnectionString(connectionString);
    c.scriptPath = items.count("testscript") ? items["testscript"] : "";
    if (c.scriptPath.empty()) {
        const char* fromEnv = std::getenv("RIVO_MSSQL_TEST_SCRIPT");
        c.scriptPath = fromEnv != nullptr ? fromEnv : "";
    }
    c.id = NextConnectionId();
    if (c.scriptPath.empty()) {
        return DriverError(nullptr, c.diag, "HY000",
                           "test driver: no script (TestScript= or RIVO_MSSQL_TEST_SCRIPT)");
    }
    std::string why;
    c.script = LoadScript(c.scriptPath, why);
    if (!c.script) return DriverError(&c, c.diag, "HY000", "test driver: " + why);
    c.server = items.count("server") ? items["server"] : "";
    c.uid = items.count("uid") ? items["uid"] : "";
    const std::string pwd = items.count("pwd") ? items["pwd"] : "";
    c.database = items.count("database") ? items["database"] : "";
    const Script& s = *c.script;
    if (!Contains(s.servers, c.server)) {
        return Fail(c, c.diag,
                    {{"01000", 53, std::string(kNetLibPrefix) + "ConnectionOpen (Connect())."},
                     {"08001", 17,
                      std::string(kNetLibPrefix) + "SQL Server does not exist or access denied."}});
    }
    bool loginOk = false;
    for (const auto& [uid, password] : s.logins) {
        // Login names compare without case, passwords exactly.
        if (Lower(uid) == Lower(c.uid) && password == pwd) loginOk = true;
    }
    const DiagRecord loginFailed{
        "28000", 18456, std::string(kServerPrefix) + "Login failed for user '" + c.uid + "'."};
    if (!loginOk) return Fail(c, c.diag, {loginFailed});
    if (!c.database.empty() && !Contains(s.databases, c.database)) {
        return Fail(c, c.diag,
                    {{"42000", 4060,
                      std::string(kServerPrefix) + "Cannot open database \"" + c.database +
                          "\" requested by the login. The login failed."},
                     loginFailed});
    }
    // Autocommit stays as set before connecting (ODBC allows that).
    c.connected = true;
    c.dead = false;
    c.work = false;
    c.nocount = s.nocount;
    Log(c, {"CONNECT", c.server, c.uid, c.database});
    // The server's informational messages on a successful login.
    const std::string database = c.database.empty() ? "master" : c.database;
    Add(c.diag, "01000", 5701,
        std::string(kServerPrefix) + "Changed database context to '" + database + "'.");
    Add(c.diag, "01000", 5703,
        std::string(kServerPrefix) + "Changed language setting to us_english.");
    c.diag.returnCode = SQL_SUCCESS_WITH_INFO;
    return SQL_SUCCESS_WITH_INFO;
}

// Ends the open transaction; the script may make either end fail.
SQLRETURN EndTran(Connection& c, SQLSMALLINT completion) {
    Reset(c.diag);
    if (!c.connected) return DriverError(nullptr, c.diag, "08003", "Connection not open");
    if (c.dead) return LinkFailure(c, c.diag);
    if (AnyPendingResults(c)) {
        return DriverError(&c, c.diag, "HY000",
                           "Connection is busy with results for another hstmt");
    }
    const bool commit = completion == SQL_COMMIT;
    const char* what = commit ? "COMMIT" : "ROLLBACK";
    const std::vector<DiagRecord>& errors =
        commit ? c.script->commitErrors : c.script->rollbackErrors;
    if (!errors.empty()) {
        Log(c, {"ENDTRAN", what, "FAILED"});
        return Fail(c, c.diag, errors);
    }
    c.work = false;
    Log(c, {"ENDTRAN", what, "OK"});
    return SQL_SUCCESS;
}

SQLRETURN SetConnectAttr(Connection& c, SQLINTEGER attribute, SQLPOINTER value) {
    Reset(c.diag);
    const auto number = static_cast<SQLULEN>(reinterpret_cast<uintptr_t>(value));
    switch (attribute) {
        case SQL_ATTR_AUTOCOMMIT: {
            const bool on = number == SQL_AUTOCOMMIT_ON;
            if (c.connected && c.dead) return LinkFailure(c, c.diag);
            if (on == c.autocommit) return SQL_SUCCESS;
            // The driver tells the server (a transaction begins or ends
            // there), which it cannot while results are pending.
            if (c.connected && AnyPendingResults(c)) {
                return DriverError(&c, c.diag, "HY000",
                                   "Connection is busy with results for another hstmt");
            }
            // Turning autocommit on commits the open transaction.
            if (on && c.work) Log(c, {"ENDTRAN", "COMMIT", "BY AUTOCOMMIT"});
            c.autocommit = on;
            c.work = false;
            if (c.connected) Log(c, {"AUTOCOMMIT", on ? "ON" : "OFF"});
            return SQL_SUCCESS;
        }
        case SQL_ATTR_LOGIN_TIMEOUT:
            c.loginTimeout = static_cast<SQLUINTEGER>(number);
            return SQL_SUCCESS;
        case SQL_ATTR_CONNECTION_TIMEOUT:
        case SQL_ATTR_QUIET_MODE:
        case SQL_ATTR_ACCESS_MODE:
        case SQL_ATTR_TXN_ISOLATION:
        case SQL_ATTR_PACKET_SIZE:
        case SQL_ATTR_ODBC_CURSORS:
            return SQL_SUCCESS;
        default:
            return DriverError(nullptr, c.diag, "HY092", "Invalid attribute/option identifier");
    }
}

SQLRETURN GetConnectAttr(Connection& c, SQLINTEGER attribute, SQLPOINTER value) {
    Reset(c.diag);
    SQLUINTEGER answer = 0;
    switch (attribute) {
        case SQL_ATTR_AUTOCOMMIT:
            answer = c.autocommit ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF;
            break;
        case SQL_ATTR_LOGIN_TIMEOUT:
            answer = c.loginTimeout;
            break;
        case SQL_ATTR_CONNECTION_DEAD:
            answer = c.dead ? SQL_CD_TRUE : SQL_CD_FALSE;
            break;
        case SQL_ATTR_TXN_ISOLATION:
            answer = SQL_TXN_READ_COMMITTED;
            break;
        case SQL_ATTR_ACCESS_MODE:
            answer = SQL_MODE_READ_WRITE;
            break;
        default:
            return DriverError(nullptr, c.diag, "HY092", "Invalid attribute/option identifier");
    }
    if (value != nullptr) *static_cast<SQLUINTEGER*>(value) = answer;
    return SQL_SUCCESS;
}

template <typename T>
SQLRETURN PutNumber(SQLPOINTER out, SQLSMALLINT* length, T value) {
    if (out != nullptr) *static_cast<T*>(out) = value;
    if (length != nullptr) *length = sizeof value;
    return SQL_SUCCESS;
}

SQLRETURN GetInfo(Connection& c, SQLUSMALLINT type, SQLPOINTER out, SQLSMALLINT bytes,
                  SQLSMALLINT* length) {
    Reset(c.diag);
    std::string text;
    switch (type) {
        case SQL_DBMS_NAME:
            text = "Microsoft SQL Server";
            break;
        case SQL_DBMS_VER:
            text = "15.00.2000";
            break;
        case SQL_DRIVER_NAME:
            text = "SQLSRV32.DLL";
            break;
        case SQL_DRIVER_VER:
            text = "10.00.19041";
            break;
        case SQL_DRIVER_ODBC_VER:
            text = "03.52";
            break;
        case SQL_SERVER_NAME:
            text = c.server;
            break;
        case SQL_DATABASE_NAME:
            text = c.database;
            break;
        case SQL_USER_NAME:
            text = "dbo";
            break;
        case SQL_DATA_SOURCE_NAME:
            text = "";
            break;
        case SQL_IDENTIFIER_QUOTE_CHAR:
            text = "\"";
            break;
        case SQL_CATALOG_NAME_SEPARATOR:
            text = ".";
            break;
        case SQL_CATALOG_TERM:
            text = "database";
            break;
        case SQL_SCHEMA_TERM:
            text = "owner";
            break;
        case SQL_TABLE_TERM:
            text = "table";
            break;
        case SQL_MULT_RESULT_SETS:
            text = "Y";
            break;
        case SQL_NEED_LONG_DATA_LEN:
            text = "Y";
            break;
        case SQL_GETDATA_EXTENSIONS:
            // Without SQL_GD_ANY_ORDER: columns are read in ascending order.
            return PutNumber<SQLUINTEGER>(out, length, SQL_GD_BLOCK | SQL_GD_BOUND);
        case SQL_CURSOR_COMMIT_BEHAVIOR:
        case SQL_CURSOR_ROLLBACK_BEHAVIOR:
            return PutNumber<SQLUSMALLINT>(out, length, SQL_CB_CLOSE);
        case SQL_TXN_CAPABLE:
            return PutNumber<SQLUSMALLINT>(out, length, SQL_TC_ALL);
        case SQL_DEFAULT_TXN_ISOLATION:
            return PutNumber<SQLUINTEGER>(out, length, SQL_TXN_READ_COMMITTED);
        case SQL_MAX_CONCURRENT_ACTIVITIES:
            // Default result sets: one active statement per connection.
            return PutNumber<SQLUSMALLINT>(out, length, 1);
        case SQL_MAX_DRIVER_CONNECTIONS:
            return PutNumber<SQLUSMALLINT>(out, length, 0);
        case SQL_ASYNC_MODE:
            return PutNumber<SQLUINTEGER>(out, length, SQL_AM_NONE);
        case SQL_STATIC_CURSOR_ATTRIBUTES1:
        case SQL_DYNAMIC_CURSOR_ATTRIBUTES1:
        case SQL_KEYSET_CURSOR_ATTRIBUTES1:
        case SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1:
            return PutNumber<SQLUINTEGER>(out, length, SQL_CA1_NEXT);
        case SQL_SCROLL_OPTIONS:
            return PutNumber<SQLUINTEGER>(out, length, SQL_SO_FORWARD_ONLY);
        default:
            return DriverError(nullptr, c.diag, "HY096", "Information type out of range");
    }
    SQLLEN full = 0;
    bool whole = PutWide(text, out, bytes, &full);
    if (length != nullptr) *length = static_cast<SQLSMALLINT>(full);
    if (!whole) {
        Add(c.diag, "01004", 0, std::string(kDriverPrefix) + "String data, right truncation");
        c.diag.returnCode = SQL_SUCCESS_WITH_INFO;
        return SQL_SUCCESS_WITH_INFO;
    }
    return SQL_SUCCESS;
}

}  // namespace

SQLRETURN AllocStatement(Connection& c, SQLHANDLE* out);
SQLRETURN FreeStatement(Statement* s);

}  // namespace rivo::mssql_driver

using namespace rivo::mssql_driver;

namespace {

Connection* AsConnection(SQLHDBC handle) {
    return static_cast<Connection*>(handle);
}

}  // namespace

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input,
                                                    SQLHANDLE* output) {
    if (output == nullptr) return SQL_ERROR;
    switch (type) {
        case SQL_HANDLE_ENV:
            *output = new Environment;
            return SQL_SUCCESS;
        case SQL_HANDLE_DBC: {
            if (input == nullptr) return SQL_INVALID_HANDLE;
            auto* c = new Connection;
            c->environment = static_cast<Environment*>(input);
            *output = c;
            return SQL_SUCCESS;
        }
        case SQL_HANDLE_STMT:
            if (input == nullptr) return SQL_INVALID_HANDLE;
            return AllocStatement(*AsConnection(input), output);
        default:
            return SQL_ERROR;
    }
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
    if (handle == nullptr) return SQL_INVALID_HANDLE;
    switch (type) {
        case SQL_HANDLE_ENV:
            delete static_cast<Environment*>(handle);
            return SQL_SUCCESS;
        case SQL_HANDLE_DBC: {
            Connection* c = AsConnection(handle);
            if (c->connected) {
                Reset(c->diag);
                return DriverError(nullptr, c->diag, "HY010", "Function sequence error");
            }
            for (Statement* s : c->statements) delete s;
            delete c;
            return SQL_SUCCESS;
        }
        case SQL_HANDLE_STMT:
            return FreeStatement(static_cast<Statement*>(handle));
        default:
            return SQL_ERROR;
    }
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV env, SQLINTEGER attribute,
                                                   SQLPOINTER value, SQLINTEGER) {
    if (env == nullptr) return SQL_INVALID_HANDLE;
    auto* e = static_cast<Environment*>(env);
    Reset(e->diag);
    if (attribute == SQL_ATTR_ODBC_VERSION) {
        e->odbcVersion = static_cast<SQLINTEGER>(reinterpret_cast<intptr_t>(value));
    }
    return SQL_SUCCESS;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV env, SQLINTEGER attribute,
                                                   SQLPOINTER value, SQLINTEGER,
                                                   SQLINTEGER* length) {
    if (env == nullptr) return SQL_INVALID_HANDLE;
    auto* e = static_cast<Environment*>(env);
    Reset(e->diag);
    SQLINTEGER answer = 0;
    if (attribute == SQL_ATTR_ODBC_VERSION) {
        answer = e->odbcVersion;
    } else if (attribute == SQL_ATTR_OUTPUT_NTS) {
        answer = SQL_TRUE;
    } else if (attribute != SQL_ATTR_CONNECTION_POOLING && attribute != SQL_ATTR_CP_MATCH) {
        Add(e->diag, "HY092", 0,
            std::string(kDriverPrefix) + "Invalid attribute/option identifier");
        return SQL_ERROR;
    }
    if (value != nullptr) *static_cast<SQLINTEGER*>(value) = answer;
    if (length != nullptr) *length = sizeof answer;
    return SQL_SUCCESS;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute,
                                                       SQLPOINTER value, SQLINTEGER) {
    if (dbc == nullptr) return SQL_INVALID_HANDLE;
    return SetConnectAttr(*AsConnection(dbc), attribute, value);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute,
                                                        SQLPOINTER value, SQLINTEGER) {
    if (dbc == nullptr) return SQL_INVALID_HANDLE;
    return SetConnectAttr(*AsConnection(dbc), attribute, value);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute,
                                                       SQLPOINTER value, SQLINTEGER,
                                                       SQLINTEGER* length) {
    if (dbc == nullptr) return SQL_INVALID_HANDLE;
    if (length != nullptr) *length = sizeof(SQLUINTEGER);
    return GetConnectAttr(*AsConnection(dbc), attribute, value);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute,
                                                        SQLPOINTER value, SQLINTEGER,
                                                        SQLINTEGER* length) {
    if (dbc == nullptr) return SQL_INVALID_HANDLE;
    if (length != nullptr) *length = sizeof(SQLUINTEGER);
    return GetConnectAttr(*AsConnection(dbc), attribute, value);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC dbc, SQLHWND, SQLWCHAR* in,
                                                       SQLSMALLINT inLength, SQLWCHAR* out,
                                                       SQLSMALLINT outMax, SQLSMALLINT* outLength,
                                                       SQLUSMALLINT) {
    if (dbc == nullptr) return SQL_INVALID_HANDLE;
    Connection& c = *AsConnection(dbc);
    const std::string text = FromWide(in, inLength);
    SQLRETURN rc = Connect(c, text);
    if (SQL_SUCCEEDED(rc)) {
        SQLLEN full = 0;
        PutWide(text, out, static_cast<SQLLEN>(outMax) * 2, &full);
        if (outLength != nullptr) *outLength = static_cast<SQLSMALLINT>(full / 2);
    }
    return rc;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLConnectW(SQLHDBC dbc, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                                                 SQLSMALLINT, SQLWCHAR*, SQLSMALLINT) {
    if (dbc == nullptr) return SQL_INVALID_HANDLE;
    Connection& c = *AsConnection(dbc);
    Reset(c.diag);
    // Data source names are not part of the tests: connect by connection string.
    return DriverError(nullptr, c.diag, "IM002",
                       "test driver: connect with SQLDriverConnect and a connection string");
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC dbc) {
    if (dbc == nullptr) return SQL_INVALID_HANDLE;
    Connection& c = *AsConnection(dbc);
    Reset(c.diag);
    if (!c.connected) return DriverError(nullptr, c.diag, "08003", "Connection not open");
    // A manual-commit transaction with work in it must be ended first; after
    // a lost link there is nothing left to end.
    if (!c.dead && !c.autocommit && c.work) {
        return DriverError(&c, c.diag, "25000", "Invalid transaction state");
    }
    for (Statement* s : c.statements) s->Close();
    c.connected = false;
    Log(c, {"DISCONNECT"});
    return SQL_SUCCESS;
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLGetInfoW(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER out,
                                                 SQLSMALLINT bytes, SQLSMALLINT* length) {
    if (dbc == nullptr) return SQL_INVALID_HANDLE;
    return GetInfo(*AsConnection(dbc), type, out, bytes, length);
}

RIVO_DRIVER_EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle,
                                                SQLSMALLINT completion) {
    if (handle == nullptr) return SQL_INVALID_HANDLE;
    if (type != SQL_HANDLE_DBC) return SQL_ERROR;
    return EndTran(*AsConnection(handle), completion);
}
