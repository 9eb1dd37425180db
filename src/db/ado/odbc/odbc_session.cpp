// Opening and closing an ODBC connection, the session's set-up, and the
// record counts of its statements.
#include "db/ado/odbc/odbc_session.h"

#include <algorithm>
#include <limits>

#include "db/ado/odbc/odbc_cursor.h"
#include "db/ado/odbc/odbc_diagnostics.h"
#include "db/ado/odbc/utf8_character_scope.h"
#include "util/runtime_error.h"

namespace rivo::ado {

bool IsSqlServer(std::u16string_view dbmsName) {
    return dbmsName.find(u"SQL Server") != std::u16string_view::npos;
}

std::vector<std::u16string> OdbcSessionSetup(std::u16string_view dbmsName) {
    if (IsSqlServer(dbmsName)) return {u"SET NOCOUNT OFF"};
    return {};
}

int32_t OdbcRecordCount(int64_t rowCount, bool nocountOn) {
    if (rowCount < 0 || (rowCount == 0 && nocountOn)) return -1;
    return static_cast<int32_t>(std::min<int64_t>(rowCount, std::numeric_limits<int32_t>::max()));
}

int32_t OdbcBatchRecordCount(const std::vector<int32_t>& counts) {
    if (counts.empty()) return -1;
    int64_t total = 0;
    for (int32_t count : counts) {
        if (count < 0) return -1;
        total += count;
    }
    return static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

namespace odbc {
namespace {

// The Microsoft SQL Server drivers' statement attribute that tells whether
// NOCOUNT is on (odbcss.h: SQL_SOPT_SS_BASE 1225 + 6), and its "on" value.
constexpr SQLINTEGER kSqlSoptSsNocountStatus = 1231;
constexpr SQLLEN kSqlNcOn = 1;

}  // namespace

void OdbcSession::Open(const std::u16string& connectionString, int32_t loginTimeout) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
        env_ = SQL_NULL_HENV;
        throw RuntimeError(kErrProviderConnection,
                           u"ODBC ドライバー マネージャーを利用できません。");
    }
    if (!SQL_SUCCEEDED(
            SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, IntegerAttribute(SQL_OV_ODBC3), 0))) {
        RaiseDiagnostic(SQL_HANDLE_ENV, env_, true);
    }
    Utf8CharacterScope utf8;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
        dbc_ = SQL_NULL_HDBC;
        RaiseDiagnostic(SQL_HANDLE_ENV, env_, true);
    }
    // A driver that cannot honour the login time-out still connects.
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                      IntegerAttribute(static_cast<uintptr_t>(std::max(loginTimeout, 0))), 0);
    if (connectionString.size() > static_cast<size_t>(std::numeric_limits<SQLSMALLINT>::max())) {
        throw RuntimeError(kErrProviderConnection, u"接続文字列が長すぎます。");
    }
    SQLRETURN rc = SQLDriverConnectW(dbc_, nullptr, Wide(connectionString),
                                     static_cast<SQLSMALLINT>(connectionString.size()), nullptr, 0,
                                     nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_DBC, dbc_, true);
    connected_ = true;
    SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, IntegerAttribute(SQL_AUTOCOMMIT_ON), 0);
    SetUp();
}

void OdbcSession::SetUp() {
    SQLWCHAR name[128] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_DBMS_NAME, name, sizeof name, &bytes))) return;
    name[127] = 0;
    const std::u16string dbms(reinterpret_cast<const char16_t*>(name));
    sqlServer_ = IsSqlServer(dbms);
    for (const std::u16string& text : OdbcSessionSetup(dbms)) {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &statement))) return;
        // A set-up the server refuses leaves the counts as they were; a count
        // it then hides still reads as unknown, never as "no row".
        SQLExecDirectW(statement, Wide(text), static_cast<SQLINTEGER>(text.size()));
        SQLHANDLE handle = statement;
        FreeHandle(SQL_HANDLE_STMT, handle);
    }
}

int32_t OdbcSession::RecordCount(SQLHSTMT statement, SQLLEN rowCount) const {
    bool nocountOn = false;
    if (rowCount == 0 && sqlServer_) {
        // Drivers without the attribute refuse it; their 0 stands.
        SQLLEN status = 0;
        if (SQL_SUCCEEDED(SQLGetStmtAttr(statement, kSqlSoptSsNocountStatus, &status, sizeof status,
                                         nullptr))) {
            nocountOn = status == kSqlNcOn;
        }
    }
    return OdbcRecordCount(rowCount, nocountOn);
}

void OdbcSession::Close() noexcept {
    if (active_) {
        OdbcCursor* cursor = active_;
        active_ = nullptr;
        cursor->Detach();
    }
    if (connected_) {
        // An unfinished transaction ends with the connection, without effect.
        if (inTransaction) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
        connected_ = false;
    }
    inTransaction = false;
    SQLHANDLE dbc = dbc_;
    FreeHandle(SQL_HANDLE_DBC, dbc);
    dbc_ = SQL_NULL_HDBC;
    SQLHANDLE env = env_;
    FreeHandle(SQL_HANDLE_ENV, env);
    env_ = SQL_NULL_HENV;
}

SQLHSTMT OdbcSession::NewStatement(int32_t queryTimeout) {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &statement))) {
        RaiseDiagnostic(SQL_HANDLE_DBC, dbc_, false);
    }
    // 0 waits without limit, as ADO's CommandTimeout 0 does. A driver that
    // cannot honour the time-out still runs the command.
    SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                   IntegerAttribute(static_cast<uintptr_t>(std::max(queryTimeout, 0))), 0);
    return statement;
}

void OdbcSession::Settle() {
    if (active_) {
        OdbcCursor* cursor = active_;
        active_ = nullptr;
        cursor->Drain();
    }
}

}  // namespace odbc
}  // namespace rivo::ado
