// Reading ODBC diagnostic records and mapping their SQLSTATEs to the
// provider's error numbers, as SQL Server's OLE DB provider reported them.
#include "db/ado/odbc/odbc_diagnostics.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {

int32_t OdbcErrorNumber(std::u16string_view sqlState, std::u16string_view message,
                        bool connecting) {
    if (sqlState == u"28000") return kErrProviderLogin;
    if (connecting || StartsWith(sqlState, u"08")) return kErrProviderConnection;
    if (sqlState == u"HYT00" || sqlState == u"HYT01" || sqlState == u"S1T00") {
        return kErrProviderTimeout;
    }
    if (sqlState == u"42S02" || sqlState == u"S0002") return kErrProviderInvalidObject;
    // A deadlock victim (SQL Server's error 1205) comes through the OLE DB
    // provider as the unspecified error, not as a statement error.
    if (sqlState == u"40001") return kErrProviderConnection;
    // The SQLite driver reports every failure as a general error; its text
    // still tells a missing table apart.
    if ((sqlState == u"HY000" || sqlState == u"S1000") &&
        message.find(u"no such table") != std::u16string_view::npos) {
        return kErrProviderInvalidObject;
    }
    return kErrProviderStatement;
}

namespace odbc {
namespace {

// Driver managers and drivers put their names in brackets before the
// message ("[unixODBC][Driver Manager]..."); the error object shows the
// message alone, as the OLE DB provider did.
std::u16string WithoutVendorTags(std::u16string message) {
    while (!message.empty() && message.front() == u'[') {
        size_t close = message.find(u']');
        if (close == std::u16string::npos) break;
        message.erase(0, close + 1);
    }
    return TrimBlanks(message);
}

struct Diagnostic {
    std::u16string state;
    std::u16string message;
};

// The first error record of a handle (a warning only when there is no error).
std::optional<Diagnostic> ReadDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::optional<Diagnostic> first;
    for (SQLSMALLINT record = 1; record <= 64; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> text(512);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text.data(),
                                      static_cast<SQLSMALLINT>(text.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            text.resize(static_cast<size_t>(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text.data(),
                                static_cast<SQLSMALLINT>(text.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        size_t used =
            std::min(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), text.size() - 1);
        Diagnostic d{std::u16string(reinterpret_cast<const char16_t*>(state), 5),
                     WithoutVendorTags(
                         std::u16string(reinterpret_cast<const char16_t*>(text.data()), used))};
        if (!StartsWith(d.state, u"01")) return d;
        if (!first) first = std::move(d);
    }
    return first;
}

}  // namespace

void RaiseDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, bool connecting) {
    std::optional<Diagnostic> d = ReadDiagnostic(handleType, handle);
    if (!d || d->message.empty()) {
        throw RuntimeError(
            connecting ? kErrProviderConnection : kErrProviderStatement,
            u"ODBC ドライバーがエラーを返しましたが、その内容を取得できませんでした。");
    }
    throw RuntimeError(OdbcErrorNumber(d->state, d->message, connecting), d->message);
}

}  // namespace odbc
}  // namespace rivo::ado
