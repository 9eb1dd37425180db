// The handles of the SQL Server test driver and what they share: the
// diagnostic area every handle keeps, the connection's session state and
// the statement's results. Entry points live in connection.cpp,
// statement.cpp and diagnostics.cpp.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script.h"

namespace rivo::mssql_driver {

// The prefixes of the driver's own messages and of messages from the server.
inline constexpr const char* kDriverPrefix = "[Microsoft][ODBC SQL Server Driver]";
inline constexpr const char* kServerPrefix = "[Microsoft][ODBC SQL Server Driver][SQL Server]";
inline constexpr const char* kNetLibPrefix = "[Microsoft][ODBC SQL Server Driver][DBNETLIB]";

// The driver-specific statement attribute that reports NOCOUNT.
inline constexpr SQLINTEGER kSoptSsNocountStatus = 1231;

struct Diagnostics {
    std::vector<DiagRecord> records;
    SQLRETURN returnCode = SQL_SUCCESS;
    SQLLEN rowCount = 0;
};

struct Connection;

struct Environment {
    Diagnostics diag;
    SQLINTEGER odbcVersion = SQL_OV_ODBC3;
};

struct Statement {
    Connection* connection = nullptr;
    Diagnostics diag;
    SQLULEN queryTimeout = 0;
    // The executed statement's results; `current` indexes the one being read.
    std::vector<Result> results;
    size_t current = 0;
    // The error that follows the first `errorsAfter` results, if any.
    std::vector<DiagRecord> laterErrors;
    size_t errorsAfter = 0;
    bool executed = false;
    // Position in the current result set: -1 before the first row; rows
    // size() after the last.
    long long row = -1;
    // SQLGetData's place in the current row: the last column read, how many
    // bytes of its converted data have gone out, and whether all of them have.
    SQLUSMALLINT lastColumn = 0;
    size_t offset = 0;
    bool finished = false;

    const Result* CurrentResult() const;
    // True while results of this statement are still waiting on the
    // connection: a result set not read to its end, or further results.
    bool HasPendingResults() const;
    void Close();
};

struct Connection {
    Environment* environment = nullptr;
    Diagnostics diag;
    std::string id;  // names the connection in the log
    std::string scriptPath;
    std::optional<Script> script;
    bool connected = false;
    bool dead = false;  // a communication link failure ends the session for good
    bool autocommit = true;
    bool work = false;  // statements run in the open manual-commit transaction
    bool nocount = false;
    SQLUINTEGER loginTimeout = 15;
    std::string server;
    std::string uid;
    std::string database;
    std::vector<Statement*> statements;
};

// True while any statement of the connection has results waiting: the
// connection can then carry nothing else to the server.
bool AnyPendingResults(const Connection& connection);

// Clears a handle's diagnostics at the start of a call.
void Reset(Diagnostics& diag);
// Adds one record.
void Add(Diagnostics& diag, std::string state, int32_t native, std::string message);
// Fills `diag` with `records`, logs the errors of a failed call and marks the
// connection dead on a communication link failure; returns SQL_ERROR.
SQLRETURN Fail(Connection& connection, Diagnostics& diag, const std::vector<DiagRecord>& records);
// Fail for an error the server sent about a statement; a deadlock victim's
// transaction has been rolled back by the server.
SQLRETURN ServerFail(Connection& connection, Diagnostics& diag,
                     const std::vector<DiagRecord>& records);
// A driver error (message with the driver's prefix), logged when `connection`
// is given (refused attributes are not worth a log line); SQL_ERROR.
SQLRETURN DriverError(Connection* connection, Diagnostics& diag, const char* state,
                      const std::string& message);
// The 08S01 refusal of every call on a connection that lost its link.
SQLRETURN LinkFailure(Connection& connection, Diagnostics& diag);

// Appends one line (fields joined by TAB, escaped) to the log beside the
// connection's script.
void Log(const Connection& connection, const std::vector<std::string>& fields);

// Copies text into a wide output buffer of `bytes` bytes, NUL-terminated;
// `length` gets the full length in bytes. False when it was truncated.
bool PutWide(const std::string& text, SQLPOINTER out, SQLLEN bytes, SQLLEN* length);

}  // namespace rivo::mssql_driver
