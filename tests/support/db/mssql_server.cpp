// The scoped scripted SQL Server of the tests.
#include "support/db/mssql_server.h"

#include "util/text.h"

namespace rivo::test {

ScopedMssqlServer::ScopedMssqlServer(const MssqlScript& script)
    : path_(folder_.Path("server.script")),
      driver_(ToUtf8(MssqlTestDriver())),
      driverEnv_("RIVO_ODBC_DRIVER", driver_.c_str()),
      scriptEnv_("RIVO_MSSQL_TEST_SCRIPT", path_.c_str()) {
    Rewrite(script);
}

void ScopedMssqlServer::Rewrite(const MssqlScript& script) const {
    script.Write(path_);
}

std::vector<std::string> ScopedMssqlServer::Events() const {
    return MssqlLogEvents(path_);
}

}  // namespace rivo::test
