// The database folder of the ODBC tests.
#include "support/db/odbc_setup.h"

#include <filesystem>

#include "support/platform/temp_folder.h"

#include "util/text.h"

namespace rivo::test {

namespace fs = std::filesystem;

TempOdbcFolder::TempOdbcFolder() : root_(MakeTempFolder("rivo-odbc")) {}

TempOdbcFolder::~TempOdbcFolder() {
    std::error_code ec;
    fs::remove_all(fs::path(std::u8string(root_.begin(), root_.end())), ec);
}

ado::ConnectionParams TempOdbcFolder::Params(const std::string& name) const {
    ado::ConnectionParams params;
    params.provider = u"SQLOLEDB";
    params.server = u"localhost";
    params.uid = u"sa";
    params.pwd = u"secret";
    params.database = FromUtf8(DriverPath(name));
    return params;
}

}  // namespace rivo::test
