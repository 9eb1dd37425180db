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
#include <vector>

#include "db/ado/provider.h"

namespace rivo::ado {

// A value as it may stand after "KEY=" in an ODBC connection string: as it is
// when that is safe, else wrapped in braces with each "}" doubled.
std::u16string OdbcQuoteValue(std::u16string_view value);

// DRIVER={driver};SERVER=..;UID=..;PWD=..;DATABASE=..; from the items of an
// ADO connection string, each value quoted as OdbcQuoteValue does, followed
// by `options` as they are (support's additions such as
// "Encrypt=no;TrustServerCertificate=yes" for ODBC Driver 18).
std::u16string OdbcConnectionString(std::u16string_view driver, const ConnectionParams& params,
                                    std::u16string_view options = {});

// The provider error number for an ODBC diagnostic: its five-character
// SQLSTATE, the driver's message, and whether it came from opening the
// connection (where everything but a refused login is a connection failure).
int32_t OdbcErrorNumber(std::u16string_view sqlState, std::u16string_view message, bool connecting);

// The provider's own set-up of a session, run when the connection opens and
// before any command of the system (so never in the statement trace), for
// the DBMS that SQLGetInfo's SQL_DBMS_NAME names. SQL Server gets
// SET NOCOUNT OFF: a server-wide "user options" setting may turn NOCOUNT on
// for every session, and the record counts of the change must be reported.
// Other DBMSs get nothing.
std::vector<std::u16string> OdbcSessionSetup(std::u16string_view dbmsName);

// Whether the DBMS name is SQL Server's ("Microsoft SQL Server").
bool IsSqlServer(std::u16string_view dbmsName);

// The number of records a statement changed, from SQLRowCount's answer: -1
// (unknown) when the driver gave none, and when it gave 0 while NOCOUNT is
// on (the Microsoft drivers answer 0 then and tell it by their statement
// attribute SQL_SOPT_SS_NOCOUNT_STATUS).
int32_t OdbcRecordCount(int64_t rowCount, bool nocountOn);

// The number of records a statement changed from the counts of its results
// (each as OdbcRecordCount gives it): their sum, or -1 (unknown) when any of
// them is unknown, since records the server did not count may have changed.
int32_t OdbcBatchRecordCount(const std::vector<int32_t>& counts);

}  // namespace rivo::ado
