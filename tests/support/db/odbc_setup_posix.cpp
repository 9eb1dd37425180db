// Registration of the SQLite ODBC driver and of the SQL Server test driver
// with unixODBC for the tests.
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/db/odbc_setup.h"
#include "support/platform/env.h"
#include "support/platform/temp_folder.h"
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

// The SQL Server test driver built beside the tests ("" where it is not).
std::string MssqlTestDriverLibrary() {
#ifdef RIVO_MSSQL_TEST_DRIVER
    return RIVO_MSSQL_TEST_DRIVER;
#else
    return "";
#endif
}

constexpr const char16_t* kSqliteName = u"RivoTestSQLite3";
// The name the real driver has on Windows, so that connection strings read
// DRIVER={SQL Server} as they do there.
constexpr const char16_t* kMssqlName = u"SQL Server";

// The odbcinst.ini text registering the drivers that are there.
std::string OdbcInstText() {
    std::string text;
    if (std::string sqlite = FindSqliteOdbcDriver(); !sqlite.empty()) {
        text += "[" + ToUtf8(kSqliteName) + "]\n" +
                "Description=SQLite 3 ODBC driver for rivo's tests\n" + "Driver=" + sqlite + "\n";
    }
    if (std::string mssql = MssqlTestDriverLibrary(); !mssql.empty()) {
        text += "[" + ToUtf8(kMssqlName) + "]\n" +
                "Description=SQL Server test driver answering from a script\n" + "Driver=" + mssql +
                "\n";
    }
    return text;
}

// The folder holding the tests' odbcinst.ini, removed when the process ends.
class Registration {
  public:
    Registration() {
        if (OdbcInstText().empty()) return;
        folder_ = MakeTempFolder("rivo-odbcinst");
        WriteOdbcInstFolder(folder_);
        SetEnv("ODBCSYSINI", folder_.c_str());
        SetEnv("ODBCINSTINI", "odbcinst.ini");
        if (!FindSqliteOdbcDriver().empty()) sqliteName_ = kSqliteName;
        if (!MssqlTestDriverLibrary().empty()) mssqlName_ = kMssqlName;
    }
    ~Registration() {
        if (!folder_.empty()) {
            std::error_code ec;
            fs::remove_all(folder_, ec);
        }
    }
    const std::u16string& SqliteName() const { return sqliteName_; }
    const std::u16string& MssqlName() const { return mssqlName_; }

  private:
    std::string folder_;
    std::u16string sqliteName_;
    std::u16string mssqlName_;
};

const Registration& TheRegistration() {
    static Registration registration;
    return registration;
}

}  // namespace

const std::u16string& OdbcTestDriver() {
    return TheRegistration().SqliteName();
}

const std::u16string& MssqlTestDriver() {
    return TheRegistration().MssqlName();
}

void WriteOdbcInstFolder(const std::string& folder) {
    std::ofstream ini(folder + "/odbcinst.ini", std::ios::binary | std::ios::trunc);
    ini << OdbcInstText();
    ini.close();
    if (!ini) throw std::runtime_error("cannot write odbcinst.ini in " + folder);
}

std::vector<std::string> MssqlChildEnvironment(const std::string& folder,
                                               const std::string& scriptPath) {
    return {"ODBCSYSINI=" + folder, "ODBCINSTINI=odbcinst.ini",
            "RIVO_ODBC_DRIVER=" + ToUtf8(kMssqlName), "RIVO_MSSQL_TEST_SCRIPT=" + scriptPath};
}

std::string TempOdbcFolder::DriverPath(const std::string& name) const {
    return Path(name);
}

}  // namespace rivo::test
