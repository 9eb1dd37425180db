// ODBC for tests: the SQLite ODBC driver and the SQL Server test driver
// registered under names of the tests' own, and a temporary folder for the
// SQLite database files the driver opens. Off Windows the tests register the driver with unixODBC
// in a temporary odbcinst.ini that ODBCSYSINI and ODBCINSTINI point at, so that no system file is
// read or changed. Under Wine, odbc32 hands the calls to the host's unixODBC, which reads its
// registration when the process starts: the test run registers the driver beforehand and names it
// in RIVO_TEST_ODBC_DRIVER.
#pragma once

#include <string>
#include <vector>

#include "db/ado/provider.h"

namespace rivo::test {

// Registers the SQLite ODBC driver on the first call and answers the name it
// is registered under ("" when the driver is not installed). unixODBC reads
// the registration folder once per process, so this must run before the
// process's first ODBC call.
const std::u16string& OdbcTestDriver();

// Registers the SQL Server test driver (tests/odbc_driver) in the same
// odbcinst.ini and answers the name it is registered under, "SQL Server" as
// on Windows ("" where the driver is not built). Same rule as above: call it
// before the process's first ODBC call.
const std::u16string& MssqlTestDriver();

// Writes an odbcinst.ini registering both test drivers into `folder`, for a
// child process started with ODBCSYSINI=<folder> and
// ODBCINSTINI=odbcinst.ini (see MssqlChildEnvironment).
void WriteOdbcInstFolder(const std::string& folder);

// The environment entries ("NAME=value") a child rivo process needs to talk
// to the SQL Server test driver registered in `folder` with the script at
// `scriptPath`: ODBCSYSINI, ODBCINSTINI, RIVO_ODBC_DRIVER and
// RIVO_MSSQL_TEST_SCRIPT.
std::vector<std::string> MssqlChildEnvironment(const std::string& folder,
                                               const std::string& scriptPath);

// A fresh folder for database files, removed with everything in it.
class TempOdbcFolder {
  public:
    TempOdbcFolder();
    ~TempOdbcFolder();
    TempOdbcFolder(const TempOdbcFolder&) = delete;
    TempOdbcFolder& operator=(const TempOdbcFolder&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    // The same file as the driver names it: under Wine the driver is a host
    // library and takes host paths.
    std::string DriverPath(const std::string& name) const;
    // Connection items that open the SQLite file `name` in this folder.
    ado::ConnectionParams Params(const std::string& name = "rivo.db") const;

  private:
    std::string root_;
};

}  // namespace rivo::test
