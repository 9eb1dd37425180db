// Registration of the SQLite ODBC driver for tests, and their database folder.
#include "support/odbc_setup.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "util/text.h"

namespace rivo::test {

namespace fs = std::filesystem;

namespace {

std::string MakeTempFolder(const char* stem) {
    std::string templ = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}

// The folder holding the tests' odbcinst.ini, removed when the process ends.
class Registration {
  public:
    Registration() {
        std::string library = FindSqliteOdbcDriver();
        if (library.empty()) return;
        folder_ = MakeTempFolder("rivo-odbcinst");
        std::ofstream ini(folder_ + "/odbcinst.ini");
        ini << "[" << ToUtf8(kName) << "]\n"
            << "Description=SQLite 3 ODBC driver for rivo's tests\n"
            << "Driver=" << library << "\n";
        ini.close();
        if (!ini) throw std::runtime_error("cannot write odbcinst.ini");
        setenv("ODBCSYSINI", folder_.c_str(), 1);
        setenv("ODBCINSTINI", "odbcinst.ini", 1);
        name_ = kName;
    }
    ~Registration() {
        if (!folder_.empty()) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }
    const std::u16string& Name() const { return name_; }

  private:
    static constexpr const char16_t* kName = u"RivoTestSQLite3";
    std::string folder_;
    std::u16string name_;
};

}  // namespace

std::string FindSqliteOdbcDriver() {
    if (const char* given = getenv("RIVO_SQLITE_ODBC_DRIVER"); given && *given) return given;
    // Only the driver built for this program's own architecture loads: with
    // Debian's multiarch an i386 driver may sit beside the amd64 one.
    const std::string arch = RIVO_LIBRARY_ARCHITECTURE;
    const std::string candidates[] = {
        "/usr/lib/" + arch + "/odbc/libsqlite3odbc.so",
        "/usr/lib/" + arch + "/libsqlite3odbc.so",
        "/usr/lib/odbc/libsqlite3odbc.so",
        "/usr/lib64/libsqlite3odbc.so",
        "/usr/local/lib/libsqlite3odbc.so",
    };
    for (const std::string& candidate : candidates) {
        std::error_code ec;
        if (fs::exists(candidate, ec)) return candidate;
    }
    return "";
}

const std::u16string& OdbcTestDriver() {
    static Registration registration;
    return registration.Name();
}

TempOdbcFolder::TempOdbcFolder() : root_(MakeTempFolder("rivo-odbc")) {}

TempOdbcFolder::~TempOdbcFolder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

ado::ConnectionParams TempOdbcFolder::Params(const std::string& name) const {
    ado::ConnectionParams params;
    params.provider = u"SQLOLEDB";
    params.server = u"localhost";
    params.uid = u"sa";
    params.pwd = u"secret";
    params.database = FromUtf8(Path(name));
    return params;
}

}  // namespace rivo::test
