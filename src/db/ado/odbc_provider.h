// The ODBC provider of the ADO stand-in: runs a connection's commands through
// an ODBC driver manager (unixODBC off Windows, the system's on Windows) with
// the driver named when the provider is made ("SQL Server", "FreeTDS", ...).
// MakeOdbcProvider itself is declared with the provider seam; the helpers
// below turn ADO connection items into an ODBC connection string and ODBC
// diagnostics into the provider's error numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/ado/provider.h"

namespace rivo::ado {

// A value as it may stand after "KEY=" in an ODBC connection string: as it is
// when that is safe, else wrapped in braces with each "}" doubled.
std::u16string OdbcQuoteValue(std::u16string_view value);

// DRIVER={driver};SERVER=..;UID=..;PWD=..;DATABASE=..; from the items of an
// ADO connection string, each value quoted as OdbcQuoteValue does.
std::u16string OdbcConnectionString(std::u16string_view driver, const ConnectionParams& params);

// The provider error number for an ODBC diagnostic: its five-character
// SQLSTATE, the driver's message, and whether it came from opening the
// connection (where everything but a refused login is a connection failure).
int32_t OdbcErrorNumber(std::u16string_view sqlState, std::u16string_view message, bool connecting);

}  // namespace rivo::ado
