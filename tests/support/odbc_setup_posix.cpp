// Registration of the SQLite ODBC driver with unixODBC for the tests.
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/env.h"
#include "support/odbc_setup.h"
#include "support/temp_folder.h"
#include "util/text.h"

namespace rivo::test {

namespace fs = std::filesystem;

namespace {

// The driver library of the SQLite ODBC driver ("" when it is not
// installed): $RIVO_SQLITE_ODBC_DRIVER, else the usual library folders.
std::string FindSqliteOdbcDriver() {
    if (auto given = GetEnv("RIVO_SQLITE_ODBC_DRIVER"); given && !given->empty()) return *given;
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
        SetEnv("ODBCSYSINI", folder_.c_str());
        SetEnv("ODBCINSTINI", "odbcinst.ini");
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

const std::u16string& OdbcTestDriver() {
    static Registration registration;
    return registration.Name();
}

std::string TempOdbcFolder::DriverPath(const std::string& name) const {
    return Path(name);
}

}  // namespace rivo::test
