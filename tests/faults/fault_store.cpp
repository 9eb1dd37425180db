// The store of the fault tests.
#include "faults/fault_store.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "demo_store.h"
#include "support/db/sqlite_file.h"

namespace rivo::test {

namespace fs = std::filesystem;

FaultStore::FaultStore() {
    std::string templ = (fs::temp_directory_path() / "rivo-faults-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    root_ = templ;
    pristine_ = root_ + "/pristine";
    drive_ = root_ + "/drive_c";
    demo::MakeDemoStore(pristine_);
    const std::string columns =
        "INSERT INTO MTMISE (MiseID, SyoriDate, TaxRFlg, TaxRitu, TaxRituR, DenTeseOkDate,"
        " TaxMarutani, TaxMaruFlg, SaisyuKosinDate, SaisyuKosinFlg) ";
    ExecSqliteFile(
        pristine_ + "/MSSQL/POS01/MSTORI.db",
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) " +
            columns + "SELECT 100 + i, '2019/10/01', 0, 8, 8, NULL, 0, 0, '2019/09/30', 0 FROM n;" +
            columns + "VALUES (12, '2019/10/01', 0, 8, 8, NULL, 0, 0, '2019/10/01', 1);" + columns +
            "VALUES (12, '2019/10/01', 0, 8, 8, NULL, 0, 0, '2019/08/01', 9);" + columns +
            "VALUES (12, '2019/10/01', 0, 8, 8, NULL, 0, 0, NULL, 0);" + "COMMIT;");
}

FaultStore::~FaultStore() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void FaultStore::Fresh() const {
    fs::remove_all(drive_);
    fs::copy(pristine_, drive_, fs::copy_options::recursive);
}

std::map<std::string, std::string> FaultStore::Env(std::map<std::string, std::string> extra) const {
    std::map<std::string, std::string> env{
        {"RIVO_DRIVE_C", drive_},
        // At the machine's own screen the profile is read from C:\TAWIN.
        {"SESSIONNAME", "Console"},
        {"RIVO_LOCK_FILE", root_ + "/rivo.lock"},
        // Where the lock falls back to when the file above is unusable: the
        // store's own, never the user's cache shared with other runs.
        {"XDG_CACHE_HOME", root_ + "/cache"},
        {"RIVO_SQL_TRACE", TraceFile()},
        {"RIVO_TEST_VFS_MODE", "off"},
    };
    for (auto& [name, value] : extra) env[name] = value;
    return env;
}

std::string ExecutePathChild() {
    return RIVO_EXECUTE_PATH_CHILD;
}

std::string CatalogReadChild() {
    return RIVO_CATALOG_READ_CHILD;
}

}  // namespace rivo::test
