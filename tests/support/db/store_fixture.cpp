// Builds a store's database server folder with SQLite files for the tests.
#include "support/db/store_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

#include "config/globals.h"
#include "db/connection_control.h"
#include "store_schema.h"
#include "util/text.h"

namespace rivo::test {

namespace {

// The tables as the host declares them, shared with the demo store.
using store_schema::kMshonbTables;
using store_schema::kMsjshoTables;
using store_schema::kMskyakTables;
using store_schema::kMsloclTables;
using store_schema::kMstoriTables;
using store_schema::kMsuriaTables;

class Db {
  public:
    explicit Db(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            Fail("open " + path);
        }
        sqlite3_busy_timeout(db_, 2000);
        // Test files need no durability; skipping the syncs keeps set-up fast.
        sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void Exec(std::string_view sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "?";
            sqlite3_free(message);
            Fail(text + " in: " + std::string(sql));
        }
    }

    std::vector<StoreRow> Query(std::string_view sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            Fail(std::string(sqlite3_errmsg(db_)) + " in: " + std::string(sql));
        }
        std::vector<StoreRow> rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            StoreRow row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                } else {
                    row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
                }
            }
            rows.push_back(std::move(row));
        }
        std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        if (!error.empty()) Fail(error + " in: " + std::string(sql));
        return rows;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) {
        ADD_FAILURE() << "store fixture: " << what;
        throw std::runtime_error("store fixture: " + what);
    }
    sqlite3* db_ = nullptr;
};

}  // namespace

StoreFixture::StoreFixture(const TempDriveC& drive, std::string server)
    : server_(std::move(server)) {
    folder_ = drive.Path("MSSQL/" + server_);
    drive.MakeDir("MSSQL/" + server_);
    Exec("MSTORI", kMstoriTables);
    Exec("MSJSHO", kMsjshoTables);
    Exec("MSKYAK", kMskyakTables);
    Exec("MSURIA", kMsuriaTables);
    Exec("MSLOCL", kMsloclTables);
    Exec("master", std::string(store_schema::kMasterTables) + "INSERT INTO syslogins VALUES ('" +
                       kStoreUser + "', '" + kStorePassword + "');");
}

std::string StoreFixture::DatabaseFile(std::string_view db) const {
    return folder_ + "/" + std::string(db) + ".db";
}

void StoreFixture::Exec(std::string_view db, std::string_view sql) const {
    Db(DatabaseFile(db)).Exec(sql);
}

std::vector<StoreRow> StoreFixture::Query(std::string_view db, std::string_view sql) const {
    return Db(DatabaseFile(db)).Query(sql);
}

std::optional<std::string> StoreFixture::Scalar(std::string_view db, std::string_view sql) const {
    auto rows = Query(db, sql);
    if (rows.size() != 1 || rows[0].size() != 1) {
        ADD_FAILURE() << "store fixture: not one value: " << sql;
        return std::nullopt;
    }
    return rows[0][0];
}

void StoreFixture::AddHeadquarters() const {
    Exec("MSHONB", kMshonbTables);
}

void StoreFixture::DropLoginTable() const {
    std::filesystem::remove(DatabaseFile("master"));
}

void StoreFixture::UseAsServer() const {
    const std::u16string server = FromUtf8(server_);
    for (auto* global : {&DbTori, &DbJsho, &DbKyak, &DbUria, &DbLocl, &DbHonb}) {
        *global = server;
    }
    DbUser = FromUtf8(kStoreUser);
    DbPassword = FromUtf8(kStorePassword);
}

void StoreFixture::AddMise(int miseId, std::string_view syoriDate, std::string_view taxRFlg,
                           std::string_view taxRitu, std::string_view taxRituR,
                           std::string_view saisyuKosinDate,
                           std::string_view saisyuKosinFlg) const {
    Exec("MSTORI",
         "INSERT INTO MTMISE (MiseID, SyoriDate, TaxRFlg, TaxRitu, TaxRituR, "
         "DenTeseOkDate, TaxMarutani, TaxMaruFlg, SaisyuKosinDate, SaisyuKosinFlg) "
         "VALUES (" +
             std::to_string(miseId) + ", " + std::string(syoriDate) + ", " + std::string(taxRFlg) +
             ", " + std::string(taxRitu) + ", " + std::string(taxRituR) + ", '2014/04/01', 1, 1, " +
             std::string(saisyuKosinDate) + ", " + std::string(saisyuKosinFlg) + ")");
}

void StoreFixture::SetLocalMiseId(std::string_view miseId) const {
    Exec("MSLOCL",
         "DELETE FROM MlMsno; INSERT INTO MlMsno (MiseID) VALUES (" + std::string(miseId) + ");");
}

ado::ConnectionRef StoreFixture::Connect(int32_t kind) const {
    UseAsServer();
    auto cn = std::make_shared<ado::Connection>();
    std::u16string error;
    const int32_t result = Open_CN(kind, cn, error);
    EXPECT_EQ(result, -1) << ToUtf8(error);
    return cn;
}

}  // namespace rivo::test
