// Filling the demo store's masters with a realistic number of rows.
#include "large_masters.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "demo_store.h"

namespace rivo::bench {

namespace fs = std::filesystem;

namespace {

class Filler {
  public:
    explicit Filler(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) Fail("open");
        Exec("PRAGMA journal_mode=DELETE");
        Exec("BEGIN");
    }
    ~Filler() { sqlite3_close(db_); }

    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sql);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(sql);
        return stmt;
    }
    void Step(sqlite3_stmt* stmt) {
        if (sqlite3_step(stmt) != SQLITE_DONE) Fail("insert");
        sqlite3_reset(stmt);
    }
    void Commit() { Exec("COMMIT"); }

  private:
    [[noreturn]] void Fail(const char* what) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db_));
    }
    sqlite3* db_ = nullptr;
};

// The stamp of row i: the target day, no stamp, or a day of September.
void BindStamp(sqlite3_stmt* stmt, int column, int i) {
    if (i % 500 == 1) {
        sqlite3_bind_null(stmt, column);
    } else if (i % 10 == 0) {
        sqlite3_bind_text(stmt, column, "2019/10/01", -1, SQLITE_STATIC);
    } else {
        char day[16];
        std::snprintf(day, sizeof day, "2019/09/%02d", 1 + i % 28);
        sqlite3_bind_text(stmt, column, day, -1, SQLITE_TRANSIENT);
    }
}

int MiseOf(int i) {
    return i % 10 == 9 ? 13 : 12;
}

int FlagOf(int i) {
    return i % 50 == 7 ? 9 : i % 3;
}

}  // namespace

fs::path MakeLargeMasterStore(const fs::path& driveRoot, int rows) {
    demo::MakeDemoStore(driveRoot);
    const fs::path folder = driveRoot / "MSSQL" / demo::kServer;
    Filler f(folder / "MSTORI.db");
    f.Exec("DELETE FROM MTTENP; DELETE FROM MTGIJU");

    sqlite3_stmt* tenp = f.Prepare("INSERT INTO MTTENP VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6, ?7)");
    for (int i = 0; i < rows; ++i) {
        const int priceA = 500 + (i % 50) * 100;
        char name[48];
        std::snprintf(name, sizeof name, "店販商品 %07d", i + 1);
        sqlite3_bind_int(tenp, 1, MiseOf(i));
        sqlite3_bind_int(tenp, 2, i + 1);
        sqlite3_bind_text(tenp, 3, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(tenp, 4, priceA);
        sqlite3_bind_int(tenp, 5, i >= rows - rows / 100 ? priceA * 108 / 100 : 0);
        BindStamp(tenp, 6, i);
        sqlite3_bind_int(tenp, 7, FlagOf(i));
        f.Step(tenp);
    }
    sqlite3_finalize(tenp);

    sqlite3_stmt* giju = f.Prepare(
        "INSERT INTO MTGIJU VALUES (?1, ?2, ?3, 0, ?4, ?5, ?6, 0, 0, 0, 0, 0, 0, 0, ?7, ?8)");
    for (int i = 0; i < rows; ++i) {
        const int a1 = 1000 + (i % 40) * 100;
        char name[48];
        std::snprintf(name, sizeof name, "技術メニュー %07d", i + 1);
        sqlite3_bind_int(giju, 1, MiseOf(i));
        sqlite3_bind_int(giju, 2, i + 1);
        sqlite3_bind_text(giju, 3, name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(giju, 4, a1);
        sqlite3_bind_int(giju, 5, a1 * 9 / 10);
        sqlite3_bind_int(giju, 6, i % 3 == 0 ? 0 : a1 * 8 / 10);
        BindStamp(giju, 7, i);
        sqlite3_bind_int(giju, 8, FlagOf(i));
        f.Step(giju);
    }
    sqlite3_finalize(giju);
    f.Commit();
    return folder;
}

}  // namespace rivo::bench
