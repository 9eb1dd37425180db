// The ODBC connection string that the ODBC provider hands to the driver
// manager, made from the items of the ADO connection string.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace rivo::ado
