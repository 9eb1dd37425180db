// The ODBC provider of the ADO stand-in: runs a connection's commands through
// an ODBC driver manager (unixODBC off Windows, the system's on Windows) with
// the driver named when the provider is made ("SQL Server", "FreeTDS", ...).
// One session (environment and connection handle) per open connection, one
// statement handle per command; a command that yields rows hands out a
// cursor that reads them from its statement.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "db/ado/odbc/odbc_api.h"
#include "db/ado/odbc/odbc_connection_string.h"
#include "db/ado/odbc/odbc_cursor.h"
#include "db/ado/odbc/odbc_diagnostics.h"
#include "db/ado/odbc/odbc_session.h"
#include "db/ado/provider.h"
#include "util/runtime_error.h"

namespace rivo::ado {
namespace odbc {
namespace {

// Frees a statement handle on every path out of Execute unless a cursor
// took it over.
class StatementGuard {
  public:
    explicit StatementGuard(SQLHSTMT statement) : statement_(statement) {}
    ~StatementGuard() {
        SQLHANDLE handle = statement_;
        FreeHandle(SQL_HANDLE_STMT, handle);
    }
    StatementGuard(const StatementGuard&) = delete;
    StatementGuard& operator=(const StatementGuard&) = delete;
    SQLHSTMT Get() const { return statement_; }
    SQLHSTMT Release() { return std::exchange(statement_, SQLHSTMT{}); }

  private:
    SQLHSTMT statement_;
};

class OdbcProvider final : public Provider {
  public:
    OdbcProvider(std::u16string driver, std::u16string options)
        : driver_(std::move(driver)), options_(std::move(options)) {}
    ~OdbcProvider() override { Close(); }

    void Open(const ConnectionParams& params) override {
        Close();
        auto session = std::make_shared<OdbcSession>();
        session->Open(OdbcConnectionString(driver_, params, options_), params.connectionTimeout);
        session_ = std::move(session);
        commandTimeout_ = params.commandTimeout;
    }

    void Close() override {
        if (session_) {
            session_->Close();
            session_.reset();
        }
    }

    std::unique_ptr<ProviderCursor> Execute(const std::u16string& text,
                                            int32_t* affected) override {
        OdbcSession& session = RequireOpen();
        session.Settle();
        StatementGuard statement(session.NewStatement(commandTimeout_));
        if (text.size() > static_cast<size_t>(std::numeric_limits<SQLINTEGER>::max())) {
            throw RuntimeError(kErrProviderStatement, u"コマンド テキストが長すぎます。");
        }
        SQLRETURN rc =
            SQLExecDirectW(statement.Get(), Wide(text), static_cast<SQLINTEGER>(text.size()));
        if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
            RaiseDiagnostic(SQL_HANDLE_STMT, statement.Get(), false);
        }

        // A batch (or an UPDATE with a trigger) has several results: row
        // counts, which add up, and the first result with columns, which is
        // the record set. A searched UPDATE or DELETE that matched no row
        // answers SQL_NO_DATA (unless the server hid the count), also when
        // it is only the first of several results: the rest still follows.
        // The results are read until SQLMoreResults answers SQL_NO_DATA, so
        // that no count and no error of a later statement is left unread.
        std::vector<int32_t> counts;
        for (;;) {
            if (rc == SQL_NO_DATA) {
                counts.push_back(session.RecordCount(statement.Get(), 0));
            } else {
                SQLSMALLINT columns = 0;
                if (!SQL_SUCCEEDED(SQLNumResultCols(statement.Get(), &columns))) {
                    RaiseDiagnostic(SQL_HANDLE_STMT, statement.Get(), false);
                }
                if (columns > 0) {
                    std::vector<ColumnInfo> info = DescribeColumns(statement.Get(), columns);
                    auto cursor = std::make_unique<OdbcCursor>(session_, statement.Release(),
                                                               std::move(info));
                    session.SetActive(cursor.get());
                    if (affected) *affected = -1;
                    return cursor;
                }
                SQLLEN rowCount = -1;
                if (!SQL_SUCCEEDED(SQLRowCount(statement.Get(), &rowCount))) rowCount = -1;
                counts.push_back(session.RecordCount(statement.Get(), rowCount));
            }
            rc = SQLMoreResults(statement.Get());
            if (rc == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement.Get(), false);
        }
        if (affected) *affected = OdbcBatchRecordCount(counts);
        return nullptr;
    }

    void BeginTrans() override {
        OdbcSession& session = RequireOpen();
        if (session.inTransaction) {
            throw RuntimeError(kErrProviderStatement, u"トランザクションは既に開始されています。");
        }
        session.Settle();
        SetAutocommit(session, false);
        session.inTransaction = true;
    }

    void CommitTrans() override { EndTransaction(SQL_COMMIT); }
    void RollbackTrans() override { EndTransaction(SQL_ROLLBACK); }

    void SetCommandTimeout(int32_t seconds) override { commandTimeout_ = seconds; }

  private:
    OdbcSession& RequireOpen() const {
        if (!session_ || !session_->IsOpen()) RaiseError(kErrObjectClosed);
        return *session_;
    }

    static void SetAutocommit(OdbcSession& session, bool on) {
        SQLRETURN rc =
            SQLSetConnectAttr(session.Dbc(), SQL_ATTR_AUTOCOMMIT,
                              IntegerAttribute(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_DBC, session.Dbc(), false);
    }

    void EndTransaction(SQLSMALLINT completion) {
        OdbcSession& session = RequireOpen();
        if (!session.inTransaction) {
            throw RuntimeError(kErrProviderStatement, u"トランザクションが開始されていません。");
        }
        session.Settle();
        SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, session.Dbc(), completion);
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_DBC, session.Dbc(), false);
        session.inTransaction = false;
        SetAutocommit(session, true);
    }

    std::u16string driver_;
    std::u16string options_;  // may hold secrets: never in a message or the trace
    std::shared_ptr<OdbcSession> session_;
    int32_t commandTimeout_ = 30;
};

}  // namespace

}  // namespace odbc

std::unique_ptr<Provider> MakeOdbcProvider(const std::u16string& driver,
                                           const std::u16string& options) {
    return std::make_unique<odbc::OdbcProvider>(driver, options);
}

}  // namespace rivo::ado
