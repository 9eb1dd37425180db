// Straight SQLite connections for the benchmarks' floor.
#include "direct_sqlite.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "db/ado/embedded/sql_translator.h"
#include "util/text.h"

namespace rivo::bench {

namespace fs = std::filesystem;

namespace {

// The .db files of a server folder other than `database`, by name.
std::vector<std::pair<std::string, fs::path>> OtherDatabases(const fs::path& folder,
                                                             const std::string& database) {
    std::vector<std::pair<std::string, fs::path>> others;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".db") continue;
        std::string name = entry.path().stem().string();
        if (AsciiLower(std::string_view(name)) == AsciiLower(std::string_view(database))) continue;
        others.emplace_back(name, entry.path());
    }
    std::sort(others.begin(), others.end());
    return others;
}

[[noreturn]] void Fail(sqlite3* db, const std::string& sql) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + "\n  in: " + sql);
}

struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    Prepared(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            Fail(db, sql);
        }
    }
    ~Prepared() { sqlite3_finalize(stmt); }
};

}  // namespace

DirectConnection::DirectConnection(const fs::path& folder, const std::string& database) {
    const fs::path file = folder / (database + ".db");
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + file.string() + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 30000);
    Exec("PRAGMA main.journal_mode=DELETE");
    Exec("PRAGMA temp_store=MEMORY");
    for (const auto& [name, path] : OtherDatabases(folder, database)) {
        Exec("ATTACH DATABASE " + ado::SqlQuote(path.string()) + " AS " +
             ado::SqlQuoteIdentifier(name));
        Exec("PRAGMA " + ado::SqlQuoteIdentifier(name) + ".journal_mode=DELETE");
    }
}

DirectConnection::~DirectConnection() {
    sqlite3_close_v2(db_);
}

void DirectConnection::Exec(const std::string& sql) const {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "unknown error";
        sqlite3_free(err);
        throw std::runtime_error(msg + "\n  in: " + sql);
    }
}

int DirectConnection::Update(const std::string& sql) const {
    Prepared p(db_, sql);
    int rc;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Fail(db_, sql);
    return sqlite3_changes(db_);
}

bool DirectConnection::AnyRow(const std::string& sql) const {
    Prepared p(db_, sql);
    int rc = sqlite3_step(p.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(db_, sql);
    return rc == SQLITE_ROW;
}

int64_t DirectConnection::ReadAll(const std::string& sql, uint64_t* checksum) const {
    Prepared p(db_, sql);
    const int columns = sqlite3_column_count(p.stmt);
    int64_t rows = 0;
    uint64_t sum = 0;
    int rc;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(p.stmt, i)) {
                case SQLITE_INTEGER:
                    sum += static_cast<uint64_t>(sqlite3_column_int64(p.stmt, i));
                    break;
                case SQLITE_FLOAT:
                    sum += static_cast<uint64_t>(sqlite3_column_double(p.stmt, i));
                    break;
                case SQLITE_TEXT: {
                    const unsigned char* text = sqlite3_column_text(p.stmt, i);
                    int bytes = sqlite3_column_bytes(p.stmt, i);
                    sum += static_cast<uint64_t>(bytes) + (bytes > 0 ? text[0] : 0u);
                    break;
                }
                default:
                    break;
            }
        }
    }
    if (rc != SQLITE_DONE) Fail(db_, sql);
    *checksum += sum;
    return rows;
}

std::string DirectConnection::FirstText(const std::string& sql) const {
    Prepared p(db_, sql);
    int rc = sqlite3_step(p.stmt);
    if (rc == SQLITE_DONE) return "";
    if (rc != SQLITE_ROW) Fail(db_, sql);
    const unsigned char* text = sqlite3_column_text(p.stmt, 0);
    return text ? reinterpret_cast<const char*>(text) : "";
}

std::string TranslatedText(const std::u16string& command, const fs::path& folder,
                           const std::string& database) {
    ado::TranslatorCatalog catalog;
    catalog.versionText = std::string("SQLite ") + sqlite3_libversion();
    catalog.databases.push_back({FromUtf8(database), "main", u""});
    for (const auto& [name, path] : OtherDatabases(folder, database)) {
        catalog.databases.push_back({FromUtf8(name), name, u""});
    }
    return ado::TranslateStatement(command, catalog).sql;
}

}  // namespace rivo::bench
