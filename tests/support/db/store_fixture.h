// A store's database server on a temporary drive C, as the embedded engine
// finds it: the folder C:\MSSQL\<server> with the five store databases
// (MSTORI, MSJSHO, MSKYAK, MSURIA, MSLOCL; MSHONB only at a headquarters),
// the tables the tool reads and writes, and master.db with the login table
// holding the fixed login. Tests fill and inspect the tables directly with
// SQLite, beside the system's own connections.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/ado/connection.h"
#include "store_schema.h"
#include "support/platform/drive_c.h"

namespace rivo::test {

// The fixed login of every connection of the tool.
inline constexpr const char* kStoreUser = store_schema::kLoginName;
inline constexpr const char* kStorePassword = store_schema::kLoginPassword;

// One result row; a database NULL is nullopt, every other value its text.
using StoreRow = std::vector<std::optional<std::string>>;

class StoreFixture {
  public:
    // Builds C:\<MSSQL>\<server> on `drive` with empty tables.
    explicit StoreFixture(const TempDriveC& drive, std::string server = "POS01");

    const std::string& Server() const { return server_; }
    // POSIX path of the SQLite file of database `db` ("MSTORI").
    std::string DatabaseFile(std::string_view db) const;

    // Runs UTF-8 SQL (one or more statements) on database `db`; a failure
    // fails the test and throws.
    void Exec(std::string_view db, std::string_view sql) const;
    // Rows of a query on database `db`.
    std::vector<StoreRow> Query(std::string_view db, std::string_view sql) const;
    // The single value of a one-row, one-column query.
    std::optional<std::string> Scalar(std::string_view db, std::string_view sql) const;

    // Adds MSHONB.db with its table MHSCTB (a headquarters installation).
    void AddHeadquarters() const;
    // Removes master.db, so that every login is accepted.
    void DropLoginTable() const;

    // Points the six server globals at this server and sets the fixed login.
    void UseAsServer() const;

    // Row helpers for the common cases (UTF-8 SQL literals: pass "NULL",
    // "'2019/10/01'", "5").
    void AddMise(int miseId, std::string_view syoriDate = "'2019/10/01'",
                 std::string_view taxRFlg = "0", std::string_view taxRitu = "8",
                 std::string_view taxRituR = "8", std::string_view saisyuKosinDate = "'2019/09/01'",
                 std::string_view saisyuKosinFlg = "1") const;
    void SetLocalMiseId(std::string_view miseId) const;  // the one MlMsno row

    // UseAsServer, then a connection opened with Open_CN on database `kind`
    // (the customer database by default), as the window's MainCn is.
    ado::ConnectionRef Connect(int32_t kind = 2) const;

  private:
    std::string server_;
    std::string folder_;
};

}  // namespace rivo::test
