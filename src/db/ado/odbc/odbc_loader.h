// The ODBC driver manager off Windows, loaded when a connection first calls
// it: the ODBC functions the provider calls are defined here and hand each
// call on to unixODBC's library, opened with dlopen on the first call, so a
// program that only ever uses the embedded engine never loads it. When the
// library cannot be loaded, allocating the environment handle fails, which
// the provider reports as the connection open's failure.
#pragma once

#include <string>
#include <vector>

namespace rivo::ado::odbc {

// The library names tried in turn on the first call ("libodbc.so.2", then
// "libodbc.so"). Tests replace them before any ODBC function is called, to
// see a driver manager that cannot be loaded; later changes have no effect.
std::vector<std::string>& DriverManagerLibraries();

}  // namespace rivo::ado::odbc
