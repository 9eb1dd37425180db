// The embedded engine's catalog rows hold each value as a stored row of the
// catalog's declared columns would: a database name in a SYSNAME column
// takes that column's numeric affinity, as SQLite itself applies it to a
// name written as a whole number. (A name written as a real literal, such
// as "1e3", stays text.)
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "db/ado/embedded/catalog_tables.h"
#include "util/text.h"

namespace rivo::ado::embedded {
namespace {

// The SQLite type and text of `name` stored in a SYSNAME column.
std::pair<int, std::string> StoredAsSysname(const std::string& name) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t(name SYSNAME)", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1)", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "SELECT typeof(name), name FROM t", -1, &stmt, nullptr);
    sqlite3_step(stmt);
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return {type == "integer" ? SQLITE_INTEGER : SQLITE_TEXT, text};
}

TEST(CatalogRows, DatabaseNamesAreHeldAsTheirColumnWouldHoldThem) {
    for (const char* name : {"MSKYAK", "master", "2019", "0012", "-7", "+8", "12a", "+",
                             "123456789012345678", "POS 01"}) {
        SCOPED_TRACE(name);
        ServerFolder folder;
        folder.databases.push_back(
            {FromUtf8(name), "/x", u"C:\\MSSQL\\POS01\\" + FromUtf8(name) + u".db"});
        const CatalogRows rows = MakeCatalogRows(folder);
        ASSERT_EQ(rows.sysdatabases.size(), 1u);
        ASSERT_EQ(rows.databaseFiles.size(), 1u);
        const auto [type, text] = StoredAsSysname(name);
        for (const CatalogCell& cell :
             {rows.sysdatabases[0][0], rows.databaseFiles[0][0], rows.databaseFiles[0][6]}) {
            EXPECT_EQ(cell.type, type);
            EXPECT_EQ(cell.type == SQLITE_INTEGER ? std::to_string(cell.integer) : cell.text, text);
        }
        EXPECT_EQ(rows.databaseFileNames[0], name);
    }
}

}  // namespace
}  // namespace rivo::ado::embedded
