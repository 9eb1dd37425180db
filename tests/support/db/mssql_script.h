// Scripts for the SQL Server test driver, written from a test: which
// servers, logins and databases exist, and what each exact statement text
// answers (rows with SQL Server's column types, row counts, or the errors
// SQL Server's driver reports). The driver logs what happened to
// "<script>.log"; ReadMssqlLog reads it back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rivo::test {

// A result column as SQL Server declares it: "smallint", "numeric(25,0)",
// "nvarchar(60)", "money", "datetime", "uniqueidentifier" ...
struct MssqlColumn {
    std::string name;
    std::string type;
    bool nullable = true;
};

// Values as the server's text ("2019-10-01 00:00:00.000", "12.5"), nullopt
// for NULL.
using MssqlRow = std::vector<std::optional<std::string>>;

// One diagnostic record exactly as the driver reports it.
struct MssqlDiag {
    std::string state;
    int32_t native = 0;
    std::string message;
};

enum class MssqlEnd { kCommit, kRollback };

// How the driver cuts long text into SQLGetData's pieces: as ODBC documents
// it (the buffer less the terminator, a surrogate pair split if need be),
// never inside a character (a piece may be a unit shorter), or as
// documented but with SQL_NO_TOTAL for every length.
enum class MssqlPieces { kDocumented, kWholeCharacters, kNoTotal };

// The message prefixes of SQL Server's ODBC driver.
inline constexpr const char* kMssqlDriverPrefix = "[Microsoft][ODBC SQL Server Driver]";
inline constexpr const char* kMssqlServerPrefix = "[Microsoft][ODBC SQL Server Driver][SQL Server]";

// Answers given for the same statement text replace the earlier ones, so a
// test can take a canned script and swap one answer.
class MssqlScript {
  public:
    MssqlScript& Server(const std::string& name);
    MssqlScript& Login(const std::string& uid, const std::string& pwd);
    MssqlScript& Database(const std::string& name);
    MssqlScript& ClearServers();
    MssqlScript& ClearLogins();
    MssqlScript& ClearDatabases();
    // The session's NOCOUNT state when it opens (SET NOCOUNT changes it).
    MssqlScript& Nocount(bool on);
    MssqlScript& Pieces(MssqlPieces pieces);

    // One result set.
    MssqlScript& Rows(const std::string& text, std::vector<MssqlColumn> columns,
                      std::vector<MssqlRow> rows);
    // One row count per result: {1} for a plain UPDATE, {1, 3} when a
    // trigger's count follows, {0} for an UPDATE that changed no row.
    MssqlScript& Counts(const std::string& text, std::vector<int64_t> counts);
    // Row counts, then an error the server sends after them (a trigger that
    // raises one once the update has counted its rows): SQLMoreResults
    // answers it after the last count.
    MssqlScript& CountsThenErrors(const std::string& text, std::vector<int64_t> counts,
                                  std::vector<MssqlDiag> records);
    // A result set whose fetch after its last row fails with these records
    // (the server met an error computing the next row).
    MssqlScript& RowsThenFetchErrors(const std::string& text, std::vector<MssqlColumn> columns,
                                     std::vector<MssqlRow> rows, std::vector<MssqlDiag> records);
    // An error from the server: `message` gets the driver's "[SQL Server]"
    // prefix.
    MssqlScript& Error(const std::string& text, const std::string& state, int32_t native,
                       const std::string& message);
    // Diagnostic records given in full.
    MssqlScript& Errors(const std::string& text, std::vector<MssqlDiag> records);
    // The statement is chosen as deadlock victim (40001, 1205); the server
    // has rolled the transaction back.
    MssqlScript& Deadlock(const std::string& text);
    // The network fails while the statement is sent: 01000 ConnectionWrite
    // (send()), then 08S01; the connection is dead from then on.
    MssqlScript& LinkFailure(const std::string& text);
    // Takes a statement's answer away again (it then fails as not scripted).
    MssqlScript& Forget(const std::string& text);

    // The commit or rollback fails with this error from the server ...
    MssqlScript& FailEndTran(MssqlEnd which, const std::string& state, int32_t native,
                             const std::string& message);
    // ... or with a lost link: 01000 ConnectionRead (recv()), then 08S01 ...
    MssqlScript& LinkFailureAtEndTran(MssqlEnd which);
    // ... or with diagnostic records given in full (a lost link's in the
    // language of a Japanese Windows).
    MssqlScript& EndTranErrors(MssqlEnd which, const std::vector<MssqlDiag>& records);

    void Write(const std::string& path) const;

  private:
    struct Answer {
        std::string text;
        std::vector<std::string> lines;
    };
    Answer& Replace(const std::string& text);
    void AddEndTran(MssqlEnd which, const MssqlDiag& record);

    std::vector<std::string> servers_;
    std::vector<std::pair<std::string, std::string>> logins_;
    std::vector<std::string> databases_;
    bool nocount_ = false;
    MssqlPieces pieces_ = MssqlPieces::kDocumented;
    std::vector<Answer> answers_;
    std::vector<std::string> endTran_;
};

// The driver's records of a lost link, as SQL Server's driver reports them.
std::vector<MssqlDiag> MssqlLinkFailureRecords(bool whileSending);

// One line of the driver's log: the connection it came from ("<pid>.<n>")
// and the event with its fields, e.g. {"EXEC", text}, {"ENDTRAN", "COMMIT",
// "OK"}, {"AUTOCOMMIT", "OFF"}, {"CONNECT", server, uid, database},
// {"ERROR", state, native}, {"SERVER ROLLBACK"}, {"DISCONNECT"}.
struct MssqlLogLine {
    std::string connection;
    std::vector<std::string> event;
};

// The log of the script at `scriptPath` (empty when nothing was logged).
std::vector<MssqlLogLine> ReadMssqlLog(const std::string& scriptPath);
// The same events as text, fields joined by one blank ("ENDTRAN COMMIT OK"),
// for comparing whole sequences.
std::vector<std::string> MssqlLogEvents(const std::string& scriptPath);

}  // namespace rivo::test
