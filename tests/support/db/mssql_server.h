// A scripted SQL Server for the life of a scope: the script written into a
// temporary folder, RIVO_ODBC_DRIVER naming the SQL Server test driver and
// RIVO_MSSQL_TEST_SCRIPT naming the script, so that every connection rivo
// opens in the scope goes to the driver; the driver's log read back.
#pragma once

#include <string>
#include <vector>

#include "support/db/mssql_script.h"
#include "support/db/odbc_setup.h"
#include "support/platform/scoped_env.h"

namespace rivo::test {

class ScopedMssqlServer {
  public:
    explicit ScopedMssqlServer(const MssqlScript& script);
    ScopedMssqlServer(const ScopedMssqlServer&) = delete;
    ScopedMssqlServer& operator=(const ScopedMssqlServer&) = delete;

    // False where the driver is not built: the test should skip.
    bool Available() const { return !driver_.empty(); }
    // Replaces the script; connections opened from now on read the new one.
    void Rewrite(const MssqlScript& script) const;
    const std::string& ScriptPath() const { return path_; }
    // The events logged so far, as MssqlLogEvents gives them.
    std::vector<std::string> Events() const;

  private:
    TempOdbcFolder folder_;
    std::string path_;
    std::string driver_;
    ScopedEnv driverEnv_;
    ScopedEnv scriptEnv_;
};

}  // namespace rivo::test
