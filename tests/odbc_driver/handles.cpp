// Diagnostics, the log and the statement state shared by the SQL Server test
// driver's entry points.
#include "handles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "driver_text.h"

namespace rivo::mssql_driver {

const Result* Statement::CurrentResult() const {
    if (!executed || current >= results.size()) return nullptr;
    return &results[current];
}

bool Statement::HasPendingResults() const {
    const Result* result = CurrentResult();
    if (result == nullptr) return false;
    if (current + 1 < results.size() || !laterErrors.empty()) return true;
    return result->isRowset && row < static_cast<long long>(result->rows.size());
}

bool AnyPendingResults(const Connection& connection) {
    for (const Statement* s : connection.statements) {
        if (s->HasPendingResults()) return true;
    }
    return false;
}

void Statement::Close() {
    results.clear();
    current = 0;
    laterErrors.clear();
    errorsAfter = 0;
    executed = false;
    row = -1;
    lastColumn = 0;
    offset = 0;
    finished = false;
}

void Reset(Diagnostics& diag) {
    diag.records.clear();
    diag.returnCode = SQL_SUCCESS;
    diag.rowCount = 0;
}

void Add(Diagnostics& diag, std::string state, int32_t native, std::string message) {
    diag.records.push_back(DiagRecord{std::move(state), native, std::move(message)});
}

SQLRETURN Fail(Connection& connection, Diagnostics& diag, const std::vector<DiagRecord>& records) {
    for (const DiagRecord& record : records) {
        diag.records.push_back(record);
        // Informational records (class 01) come before the error; only the
        // errors go to the log.
        if (record.state.rfind("01", 0) != 0) {
            Log(connection, {"ERROR", record.state, std::to_string(record.native)});
        }
        if (record.state == "08S01") connection.dead = true;
    }
    diag.returnCode = SQL_ERROR;
    return SQL_ERROR;
}

SQLRETURN ServerFail(Connection& connection, Diagnostics& diag,
                     const std::vector<DiagRecord>& records) {
    for (const DiagRecord& r : records) {
        if (r.state == "40001" && r.native == 1205) {
            connection.work = false;
            Log(connection, {"SERVER ROLLBACK"});
        }
    }
    return Fail(connection, diag, records);
}

SQLRETURN DriverError(Connection* connection, Diagnostics& diag, const char* state,
                      const std::string& message) {
    Add(diag, state, 0, kDriverPrefix + message);
    if (connection != nullptr) Log(*connection, {"ERROR", state, "0"});
    diag.returnCode = SQL_ERROR;
    return SQL_ERROR;
}

SQLRETURN LinkFailure(Connection& connection, Diagnostics& diag) {
    return DriverError(&connection, diag, "08S01", "Communication link failure");
}

void Log(const Connection& connection, const std::vector<std::string>& fields) {
    if (connection.scriptPath.empty()) return;
    std::string line = EscapeField(connection.id);
    for (const std::string& field : fields) line += "\t" + EscapeField(field);
    line += "\n";
    // One write with O_APPEND keeps lines whole when several connections or
    // processes log at once.
    int fd = open((connection.scriptPath + ".log").c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
    close(fd);
}

bool PutWide(const std::string& text, SQLPOINTER out, SQLLEN bytes, SQLLEN* length) {
    const std::u16string wide = Utf8ToUtf16(text);
    if (length != nullptr) *length = static_cast<SQLLEN>(wide.size() * sizeof(SQLWCHAR));
    if (out == nullptr || bytes <= 0) return wide.empty();
    size_t room = static_cast<size_t>(bytes) / sizeof(SQLWCHAR);
    if (room == 0) return wide.empty();
    size_t units = std::min(wide.size(), room - 1);
    auto* target = static_cast<SQLWCHAR*>(out);
    for (size_t i = 0; i < units; ++i) target[i] = wide[i];
    target[units] = 0;
    return units == wide.size();
}

}  // namespace rivo::mssql_driver
