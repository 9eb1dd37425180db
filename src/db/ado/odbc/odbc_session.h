// One open ODBC connection: its environment and connection handles, the
// provider's own set-up of the session, the record counts the driver reports,
// and the one cursor that may still be reading from the connection.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/ado/odbc/odbc_api.h"

namespace rivo::ado {

// The provider's own set-up of a session, run when the connection opens and
// before any command of the system (so never in the statement trace), for
// the DBMS that SQLGetInfo's SQL_DBMS_NAME names. SQL Server gets
// SET NOCOUNT OFF: a server-wide "user options" setting may turn NOCOUNT on
// for every session, and the record counts of the change must be reported.
// Other DBMSs get nothing.
std::vector<std::u16string> OdbcSessionSetup(std::u16string_view dbmsName);

// Whether the DBMS name is SQL Server's ("Microsoft SQL Server").
bool IsSqlServer(std::u16string_view dbmsName);

// The number of records a statement changed, from SQLRowCount's answer: -1
// (unknown) when the driver gave none, and when it gave 0 while NOCOUNT is
// on (the Microsoft drivers answer 0 then and tell it by their statement
// attribute SQL_SOPT_SS_NOCOUNT_STATUS).
int32_t OdbcRecordCount(int64_t rowCount, bool nocountOn);

// The number of records a statement changed from the counts of its results
// (each as OdbcRecordCount gives it): their sum, or -1 (unknown) when any of
// them is unknown, since records the server did not count may have changed.
int32_t OdbcBatchRecordCount(const std::vector<int32_t>& counts);

namespace odbc {

class OdbcCursor;

// The handles of one open connection. The provider and every cursor it
// handed out share it, so a cursor may outlive the provider safely; closing
// frees the handles at once and leaves the cursors reading from memory.
class OdbcSession {
  public:
    OdbcSession() = default;
    OdbcSession(const OdbcSession&) = delete;
    OdbcSession& operator=(const OdbcSession&) = delete;
    ~OdbcSession() { Close(); }

    void Open(const std::u16string& connectionString, int32_t loginTimeout);
    void Close() noexcept;
    // The number of records the statement's current result changed, or -1.
    int32_t RecordCount(SQLHSTMT statement, SQLLEN rowCount) const;
    bool IsOpen() const { return connected_; }
    SQLHDBC Dbc() const { return dbc_; }

    SQLHSTMT NewStatement(int32_t queryTimeout);
    void SetActive(OdbcCursor* cursor) { active_ = cursor; }
    void Release(OdbcCursor* cursor) {
        if (active_ == cursor) active_ = nullptr;
    }
    // Drains the cursor still reading from the connection into memory.
    void Settle();

    bool inTransaction = false;

  private:
    void SetUp();

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    // Whether the connection reached SQL Server (its counts may be hidden).
    bool sqlServer_ = false;
    OdbcCursor* active_ = nullptr;
};

}  // namespace odbc
}  // namespace rivo::ado
