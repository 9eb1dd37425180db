// ODBC for tests: the SQLite ODBC driver registered under a name of the
// tests' own, and a temporary folder for the SQLite database files the
// driver opens. Off Windows the tests register the driver with unixODBC in a
// temporary odbcinst.ini that ODBCSYSINI and ODBCINSTINI point at, so that no
// system file is read or changed. Under Wine, odbc32 hands the calls to the
// host's unixODBC, which reads its registration when the process starts: the
// test run registers the driver beforehand and names it in
// RIVO_TEST_ODBC_DRIVER.
#pragma once

#include <string>

#include "db/ado/provider.h"

namespace rivo::test {

// Registers the SQLite ODBC driver on the first call and answers the name it
// is registered under ("" when the driver is not installed). unixODBC reads
// the registration folder once per process, so this must run before the
// process's first ODBC call.
const std::u16string& OdbcTestDriver();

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
