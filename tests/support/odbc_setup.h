// ODBC for tests: the SQLite ODBC driver registered with unixODBC under a
// name of the tests' own, in a temporary odbcinst.ini that ODBCSYSINI and
// ODBCINSTINI point at, so that no system file is read or changed; and a
// temporary folder for the SQLite database files the driver opens.
#pragma once

#include <string>

#include "db/ado/provider.h"

namespace rivo::test {

// The driver library of the SQLite ODBC driver ("" when it is not
// installed): $RIVO_SQLITE_ODBC_DRIVER, else the usual library folders.
std::string FindSqliteOdbcDriver();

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
    // Connection items that open the SQLite file `name` in this folder.
    ado::ConnectionParams Params(const std::string& name = "rivo.db") const;

  private:
    std::string root_;
};

}  // namespace rivo::test
