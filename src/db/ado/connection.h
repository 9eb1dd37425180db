// ADO's Connection: connection string, time-outs, Open / Execute /
// transactions / Close and State, over the provider chosen at Open. Every
// command text and transaction call is recorded in the statement trace
// (RIVO_SQL_TRACE) whichever provider runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "db/ado/provider.h"
#include "db/ado/types.h"

namespace rivo::ado {

class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::u16string& ConnectionString() const { return connectionString_; }
    // Raises 3705 while the connection is open.
    void SetConnectionString(const std::u16string& value);
    int32_t ConnectionTimeout() const { return connectionTimeout_; }
    void SetConnectionTimeout(int32_t seconds);
    int32_t CommandTimeout() const { return commandTimeout_; }
    void SetCommandTimeout(int32_t seconds);

    // Opens with the given connection string, or the one set before when it
    // is empty. Raises 3705 when already open, provider errors otherwise.
    void Open(const std::u16string& connectionString = u"", const std::u16string& userId = u"",
              const std::u16string& password = u"", int32_t options = adOptionUnspecified);
    // Runs a command; the records it changed go to *recordsAffected when
    // asked. The returned record set is open when the command yields rows.
    RecordsetRef Execute(const std::u16string& commandText, int32_t* recordsAffected = nullptr,
                         int32_t options = adCmdUnspecified);
    // Transactions do not nest: BeginTrans answers level 1, and raises when
    // one is already open; CommitTrans and RollbackTrans raise when none is.
    int32_t BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // Raises 3704 when the connection is not open.
    void Close();
    int32_t State() const { return provider_ ? adStateOpen : adStateClosed; }

    // The database named by the connection string (the trace's first column).
    const std::u16string& DatabaseName() const { return params_.database; }

    // Used by Recordset::Open: runs a command and returns its rows (nullptr
    // for a command without rows). Traced like Execute.
    std::unique_ptr<ProviderCursor> OpenCursor(const std::u16string& source);

  private:
    std::unique_ptr<ProviderCursor> OpenCursor(const std::u16string& source,
                                               int32_t* recordsAffected);
    void Trace(const std::u16string& text) const;
    Provider& RequireOpen() const;

    std::u16string connectionString_;
    int32_t connectionTimeout_ = 15;
    int32_t commandTimeout_ = 30;
    ConnectionParams params_;
    std::unique_ptr<Provider> provider_;
};

// Raises 91 when `cn` holds no object; otherwise returns it.
Connection& Require(const ConnectionRef& cn);

}  // namespace rivo::ado
