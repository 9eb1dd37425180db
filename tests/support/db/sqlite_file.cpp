// SQLite files for tests, through SQLite's C API directly.
#include "support/db/sqlite_file.h"

#include <sqlite3.h>

#include <stdexcept>

namespace rivo::test {

namespace {

sqlite3* OpenFile(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(path + ": " + message);
    }
    // Fixtures need no durability; this keeps building them fast.
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return db;
}

}  // namespace

void ExecSqliteFile(const std::string& path, const std::string& sql) {
    sqlite3* db = OpenFile(path);
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        throw std::runtime_error(path + ": " + message);
    }
    sqlite3_close(db);
}

std::string QuerySqliteFile(const std::string& path, const std::string& sql) {
    sqlite3* db = OpenFile(path);
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(path + ": " + message);
    }
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        result = text ? reinterpret_cast<const char*>(text) : "NULL";
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

}  // namespace rivo::test
