// ODBC diagnostics as the provider's errors: the error number for a
// SQLSTATE, and the first error record of a handle raised as a RuntimeError
// with the driver's message.
#pragma once

#include <cstdint>
#include <string_view>

#include "db/ado/odbc/odbc_api.h"

namespace rivo::ado {

// The provider error number for an ODBC diagnostic: its five-character
// SQLSTATE, the driver's message, and whether it came from opening the
// connection (where everything but a refused login is a connection failure).
int32_t OdbcErrorNumber(std::u16string_view sqlState, std::u16string_view message, bool connecting);

namespace odbc {

// Raises the handle's first error record (a warning only when there is no
// error) as a provider error.
[[noreturn]] void RaiseDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, bool connecting);

}  // namespace odbc
}  // namespace rivo::ado
