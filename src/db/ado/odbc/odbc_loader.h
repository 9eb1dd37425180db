// The ODBC driver manager, loaded when a connection first calls it: the ODBC
// functions the provider calls are defined here (odbc_loader.cpp) and hand
// each call on to the driver manager's own, found when first called, so a
// program that only ever uses the embedded engine never loads it. Off
// Windows that is unixODBC's library, opened with dlopen; on Windows,
// in a build with the embedded engine, odbc32.dll. The shipped Windows
// program, which always connects over ODBC, imports odbc32 directly and
// has none of this. When the library cannot be loaded, allocating the
// environment handle fails, which the provider reports as the connection
// open's failure.
#pragma once

#include <string>
#include <vector>

namespace rivo::ado::odbc {

// The library names tried in turn on the first call ("libodbc.so.2", then
// "libodbc.so"; "odbc32.dll" on Windows). Tests replace them before any
// ODBC function is called, to see a driver manager that cannot be loaded;
// later changes have no effect.
std::vector<std::string>& DriverManagerLibraries();

// The driver manager's function `name`, loading the driver manager on the
// first call; null when it cannot be loaded or lacks the function.
void* DriverManagerEntry(const char* name);

}  // namespace rivo::ado::odbc
