// The demo store: a folder standing in for drive C of a store's machine.
// MakeDemoStore(root) deletes whatever root held and lays out:
//   - host variant TRVA installed: C:\TRVAH with its work folder C:\TRVAH\TMP;
//   - its profile C:\TAWIN\TRVA.ini in code page 932 naming server POS01 for
//     all six databases, store 12 and the host version file
//     C:\TRVAH\VERSION.ini (Version 2.16 of 2019年09月06日);
//   - the server folder C:\MSSQL\POS01 with the five store databases (no
//     MSHONB, so it is no headquarters) and master.db holding the login.
// The store's register date is 2019/10/01 and its settings are the old ones
// (category 通常, standard rate 8 %, reduced rate 8 %), so the tool can run
// on it. Header-only: the generator and the tests build the same store.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store_schema.h"
#include "util/cp932.h"
#include "util/text.h"

namespace rivo::demo {

namespace fs = std::filesystem;

inline constexpr const char* kServer = "POS01";

// Writes a Windows profile: UTF-8 lines joined by CR LF, stored in code page 932.
inline void WriteProfile(const fs::path& path, std::initializer_list<std::string_view> lines) {
    std::string text;
    for (auto line : lines) {
        text += line;
        text += "\r\n";
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string bytes = ToCp932(FromUtf8(text));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// One SQLite database file, filled by a list of statements in one transaction.
inline void MakeDatabase(const fs::path& path, std::initializer_list<const char*> statements) {
    sqlite3* db = nullptr;
    // SQLite takes file names in UTF-8 on every system.
    const std::u8string name = path.u8string();
    if (sqlite3_open(reinterpret_cast<const char*>(name.c_str()), &db) != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot create " + path.string() + ": " + msg);
    }
    auto exec = [&](const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            sqlite3_close(db);
            throw std::runtime_error(path.filename().string() + ": " + msg + "\n  in: " + sql);
        }
    };
    exec("BEGIN");
    for (const char* sql : statements) exec(sql);
    exec("COMMIT");
    sqlite3_close(db);
}

inline void MakeDemoStore(const fs::path& root) {
    namespace schema = rivo::store_schema;
    fs::remove_all(root);
    fs::create_directories(root);

    // The installation and its work folder.
    fs::create_directories(root / "TRVAH" / "TMP");
    WriteProfile(root / "TAWIN" / "TRVA.ini",
                 {"[CORVEL]", "MsTori=POS01", "MSJsho=POS01", "MsKyak=POS01", "MsUria=POS01",
                  "MsLocl=POS01", "MsHonb=POS01", "MiseID=12", "VDATE=C:\\TRVAH\\VERSION.ini"});
    WriteProfile(root / "TRVAH" / "VERSION.ini",
                 {"[バージョン]", "VERSION=Version 2.16", "APLI=2019年09月06日"});

    // The server and its databases.
    const fs::path server = root / "MSSQL" / kServer;
    fs::create_directories(server);
    const std::string login = std::string("INSERT INTO syslogins VALUES ('") + schema::kLoginName +
                              "', '" + schema::kLoginPassword + "');";
    MakeDatabase(server / "master.db", {schema::kMasterTables, login.c_str()});
    MakeDatabase(
        server / "MSTORI.db",
        {schema::kMstoriTables,
         "INSERT INTO MTMISE (MiseID, SyoriDate, TaxRFlg, TaxRitu, TaxRituR, DenTeseOkDate,"
         " TaxMarutani, TaxMaruFlg, SaisyuKosinDate, SaisyuKosinFlg)"
         " VALUES (12, '2019/10/01', 0, 8, 8, NULL, 0, 0, '2019/09/30', 0);",
         "INSERT INTO MTGIJU VALUES"
         " (12, 1, 'カット', 0, 4000, 3600, 3000, 2500, 2000,"
         "  4320, 3888, 3240, 2700, 2160, '2019/09/30', 0),"
         " (12, 2, 'カラー', 0, 6000, 5400, 4800, 0, 0, 6480, 5832, 5184, 0, 0, '2019/09/30', 0),"
         " (12, 3, 'パーマ', 0, 8000, 7200, 0, 0, 0, 8640, 7776, 0, 0, 0, '2019/08/01', 9);",
         "INSERT INTO MTTENP VALUES"
         " (12, 101, 'シャンプー 300ml', 0, 2500, 2700, '2019/09/30', 0),"
         " (12, 102, 'トリートメント', 0, 3200, 3456, '2019/09/30', 0),"
         " (12, 103, 'ヘアオイル', 0, 0, 0, '2019/09/30', 0);"});
    MakeDatabase(server / "MSJSHO.db", {schema::kMsjshoTables});
    MakeDatabase(server / "MSKYAK.db",
                 {schema::kMskyakTables,
                  "INSERT INTO MKKYAK VALUES"
                  " (1, 12, '山田 花子', 'ヤマダ ハナコ', '03-1234-5678', '2019/09/01', 0),"
                  " (2, 12, '鈴木 一郎', 'スズキ イチロウ', '03-2345-6789', '2019/09/15', 0),"
                  " (3, 12, '佐藤 美咲', 'サトウ ミサキ', '090-1111-2222', '2019/09/28', 0);"});
    MakeDatabase(server / "MSURIA.db", {schema::kMsuriaTables});
    MakeDatabase(server / "MSLOCL.db", {schema::kMsloclTables, "INSERT INTO MlMsno VALUES (12);"});
}

}  // namespace rivo::demo
