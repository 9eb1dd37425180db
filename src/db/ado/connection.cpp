// ADO's Connection over the provider chosen when it opens. The statement
// trace is written here, so it records the same lines whichever provider
// runs.
#include "db/ado/connection.h"

#include <new>

#include "db/ado/recordset.h"
#include "db/ado/statement_trace.h"
#include "platform/environment.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {

namespace {

ProviderFactory& ChosenFactory() {
    static ProviderFactory factory;
    return factory;
}

// RIVO_ODBC_DRIVER names the ODBC driver to reach the server with. Without
// it the embedded engine stands in for SQL Server where it is built in (every
// build off Windows, and the Windows test build); the shipped Windows program
// has none and uses Windows' own "SQL Server" driver. RIVO_ODBC_OPTIONS adds
// items to every ODBC connection string, for support to reach a server the
// plain items cannot (ODBC Driver 18's encryption against a self-signed
// certificate: "Encrypt=no;TrustServerCertificate=yes").
std::unique_ptr<Provider> ChooseProvider() {
    if (ChosenFactory()) return ChosenFactory()();
    std::u16string driver = platform::Environ(u"RIVO_ODBC_DRIVER");
    std::u16string options = platform::Environ(u"RIVO_ODBC_OPTIONS");
    if (!driver.empty()) return MakeOdbcProvider(driver, options);
#if RIVO_EMBEDDED_ENGINE
    return MakeEmbeddedProvider();
#else
    return MakeOdbcProvider(u"SQL Server", options);
#endif
}

// Whether `text` holds nothing but blanks, tabs and line breaks.
bool IsWhiteSpaceOnly(const std::u16string& text) {
    for (char16_t c : text) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
    }
    return true;
}

}  // namespace

void SetProviderFactory(ProviderFactory factory) {
    ChosenFactory() = std::move(factory);
}

Connection::Connection() = default;

Connection::~Connection() {
    if (!provider_) return;
    try {
        provider_->Close();
    } catch (...) {
        // A connection going away closes without a word, as ADO's does.
    }
}

void Connection::SetConnectionString(const std::u16string& value) {
    if (provider_) RaiseError(kErrObjectOpen);
    connectionString_ = value;
    params_ = ParseConnectionString(value);
}

void Connection::SetConnectionTimeout(int32_t seconds) {
    if (provider_) RaiseError(kErrObjectOpen);
    connectionTimeout_ = seconds;
}

void Connection::SetCommandTimeout(int32_t seconds) {
    commandTimeout_ = seconds;
    if (provider_) provider_->SetCommandTimeout(seconds);
}

void Connection::Open(const std::u16string& connectionString, const std::u16string& userId,
                      const std::u16string& password, int32_t /*options*/) {
    if (provider_) RaiseError(kErrObjectOpen);
    if (!connectionString.empty()) connectionString_ = connectionString;
    ConnectionParams params = ParseConnectionString(connectionString_);
    if (!userId.empty()) params.uid = userId;
    if (!password.empty()) params.pwd = password;
    params.connectionTimeout = connectionTimeout_;
    params.commandTimeout = commandTimeout_;
    params_ = params;
    std::unique_ptr<Provider> provider = ChooseProvider();
    try {
        provider->Open(params_);
    } catch (const RuntimeError&) {
        throw;
    } catch (const std::bad_alloc&) {
        // Memory is no failure of the open: it passes every trap of the
        // open's errors and is reported as memory.
        throw;
    } catch (const std::exception& e) {
        // A failure of the system while opening (an I/O error listing the
        // server's folder) is the open's failure like any other.
        throw AsRuntimeError(e);
    }
    provider_ = std::move(provider);
}

RecordsetRef Connection::Execute(const std::u16string& commandText, int32_t* recordsAffected,
                                 int32_t /*options*/) {
    auto recordset = std::make_shared<Recordset>();
    std::unique_ptr<ProviderCursor> cursor = OpenCursor(commandText, recordsAffected);
    if (cursor) recordset->Attach(std::move(cursor));
    return recordset;
}

std::unique_ptr<ProviderCursor> Connection::OpenCursor(const std::u16string& source) {
    return OpenCursor(source, nullptr);
}

std::unique_ptr<ProviderCursor> Connection::OpenCursor(const std::u16string& source,
                                                       int32_t* recordsAffected) {
    Trace(source);
    Provider& provider = RequireOpen();
    if (IsWhiteSpaceOnly(source)) {
        throw RuntimeError(kErrProviderStatement, u"コマンド テキストが設定されていません。");
    }
    int32_t affected = -1;
    std::unique_ptr<ProviderCursor> cursor = provider.Execute(source, &affected);
    if (recordsAffected) *recordsAffected = affected;
    return cursor;
}

int32_t Connection::BeginTrans() {
    Trace(u"BeginTrans");
    RequireOpen().BeginTrans();
    return 1;
}

void Connection::CommitTrans() {
    Trace(u"CommitTrans");
    RequireOpen().CommitTrans();
}

void Connection::RollbackTrans() {
    Trace(u"RollbackTrans");
    RequireOpen().RollbackTrans();
}

void Connection::Close() {
    if (!provider_) RaiseError(kErrObjectClosed);
    std::unique_ptr<Provider> provider = std::move(provider_);
    provider->Close();
}

void Connection::Trace(const std::u16string& text) const {
    AppendTraceLine(params_.database, text);
}

Provider& Connection::RequireOpen() const {
    if (!provider_) RaiseError(kErrObjectClosed);
    return *provider_;
}

Connection& Require(const ConnectionRef& cn) {
    if (!cn) RaiseError(kErrObjectNotSet);
    return *cn;
}

}  // namespace rivo::ado
