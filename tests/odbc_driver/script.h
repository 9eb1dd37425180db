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
//   count     <n>                 a row count result
//   error     <SQLSTATE> <native> <message>   one diagnostic record
//   endtran   commit|rollback <SQLSTATE> <native> <message>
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
};

struct ScriptedStatement {
    std::string text;
    std::vector<Result> results;
    std::vector<DiagRecord> errors;  // when not empty, the statement fails
};

struct Script {
    std::vector<std::string> servers;
    std::vector<std::pair<std::string, std::string>> logins;
    std::vector<std::string> databases;
    bool nocount = false;
    std::vector<ScriptedStatement> statements;
    std::vector<DiagRecord> commitErrors;
    std::vector<DiagRecord> rollbackErrors;

    const ScriptedStatement* Find(const std::string& text) const;
};

// Reads the script at `path`; on failure returns nullopt and says why.
std::optional<Script> LoadScript(const std::string& path, std::string& why);

}  // namespace rivo::mssql_driver
