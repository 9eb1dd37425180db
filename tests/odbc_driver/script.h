// The script the SQL Server test driver answers from: which servers,
// logins and databases exist, the session's initial NOCOUNT state, and for
// each exact statement text its result sets, row counts or error records,
// plus the errors a commit or rollback runs into.
//
// One UTF-8 line per item, fields separated by TAB (see driver_text.h for
// the escapes; "\N" is NULL):
//   server    <name>
//   login     <uid> <pwd>
//   database  <name>
//   nocount   on|off
//   statement <text>              starts the answer to one statement text
//   rowset                        a result set; then for it
//   column    <name> <declared type> null|not null
//   row       <value> ...         values as the server's text
//   fetcherror <SQLSTATE> <native> <message>  the fetch after the rows so
//                                 far fails with this record (the server
//                                 met an error on the next row)
//   count     <n>                 a row count result
//   error     <SQLSTATE> <native> <message>   one diagnostic record: before
//                                 any result the statement fails; after
//                                 results, SQLMoreResults fails after them
//   endtran   commit|rollback <SQLSTATE> <native> <message>
//   pieces    documented|whole-characters|no-total   how SQLGetData cuts
//                                 long text (see Pieces)
// Blank lines and lines starting with "#" are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sql_server_types.h"

namespace rivo::mssql_driver {

struct DiagRecord {
    std::string state;
    int32_t native = 0;
    std::string message;
};

struct Column {
    std::string name;
    ColumnType type;
    bool nullable = true;
};

using Row = std::vector<std::optional<std::string>>;

// One result of a statement: a result set, or a row count.
struct Result {
    bool isRowset = false;
    std::vector<Column> columns;
    std::vector<Row> rows;  // rendered as the driver renders them
    int64_t count = 0;
    // When not empty, the fetch after the last row fails with these records
    // instead of answering SQL_NO_DATA, and the statement has no more results.
    std::vector<DiagRecord> fetchErrors;
};

struct ScriptedStatement {
    std::string text;
    std::vector<Result> results;
    // When not empty, the statement fails after its first `errorsAfter`
    // results: at SQLExecDirect when that is 0, else at the SQLMoreResults
    // that would move past them.
    std::vector<DiagRecord> errors;
    size_t errorsAfter = 0;
};

// How SQLGetData hands out character data that does not fit the buffer.
enum class Pieces {
    // As ODBC documents it: each piece fills the buffer less the
    // terminator, even when that splits a surrogate pair; the length
    // reported is what was left before the call.
    kDocumented,
    // A piece never ends inside a surrogate pair (or a UTF-8 sequence), so
    // it may be one unit shorter, as some drivers do.
    kWholeCharacters,
    // Documented pieces, but every call reports SQL_NO_TOTAL for the length.
    kNoTotal,
};

struct Script {
    std::vector<std::string> servers;
    std::vector<std::pair<std::string, std::string>> logins;
    std::vector<std::string> databases;
    bool nocount = false;
    std::vector<ScriptedStatement> statements;
    std::vector<DiagRecord> commitErrors;
    std::vector<DiagRecord> rollbackErrors;
    Pieces pieces = Pieces::kDocumented;

    const ScriptedStatement* Find(const std::string& text) const;
};

// Reads the script at `path`; on failure returns nullopt and says why.
std::optional<Script> LoadScript(const std::string& path, std::string& why);

}  // namespace rivo::mssql_driver
