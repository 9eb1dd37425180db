// Snapshots of a store's databases.
#include "faults/store_snapshot.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace rivo::test {

namespace {

struct Db {
    sqlite3* db = nullptr;
    explicit Db(const std::string& file) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close(db);
            db = nullptr;
            throw std::runtime_error("cannot open " + file + ": " + msg);
        }
        sqlite3_busy_timeout(db, 10000);
    }
    ~Db() { sqlite3_close(db); }
};

std::vector<std::vector<std::string>> Rows(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db) + (" in " + sql));
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    std::vector<std::vector<std::string>> rows;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(raw); ++i) {
            const unsigned char* text = sqlite3_column_text(raw, i);
            std::string kind;
            switch (sqlite3_column_type(raw, i)) {
                case SQLITE_INTEGER:
                    kind = "i:";
                    break;
                case SQLITE_FLOAT:
                    kind = "r:";
                    break;
                case SQLITE_NULL:
                    kind = "null";
                    break;
                case SQLITE_BLOB:
                    kind = "b:";
                    break;
                default:
                    kind = "t:";
            }
            row.push_back(kind + (text ? reinterpret_cast<const char*>(text) : ""));
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db) + (" in " + sql));
    return rows;
}

}  // namespace

DatabaseSnapshot SnapshotDatabase(const std::string& file) {
    Db db(file);
    DatabaseSnapshot snapshot;
    for (const auto& t :
         Rows(db.db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")) {
        const std::string table = t[0].substr(2);
        std::vector<std::string>& lines = snapshot[table];
        for (const auto& row : Rows(db.db, "SELECT * FROM \"" + table + "\" ORDER BY rowid")) {
            std::string line;
            for (const auto& v : row) line += v + "|";
            lines.push_back(std::move(line));
        }
    }
    return snapshot;
}

ServerSnapshot SnapshotServer(const std::string& folder) {
    ServerSnapshot snapshot;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".db") continue;
        const std::string name = entry.path().filename().string();
        try {
            snapshot[name] = SnapshotDatabase(entry.path().string());
        } catch (const std::exception& e) {
            snapshot[name] = {{"(unreadable)", {e.what()}}};
        }
    }
    return snapshot;
}

std::string IntegrityCheck(const std::string& file) {
    Db db(file);
    std::string result;
    for (const auto& row : Rows(db.db, "PRAGMA integrity_check")) {
        if (!result.empty()) result += "; ";
        result += row[0].substr(2);
    }
    return result;
}

std::string SnapshotDifference(const ServerSnapshot& expected, const ServerSnapshot& actual) {
    std::ostringstream out;
    std::set<std::string> files;
    for (const auto& [f, s] : expected) files.insert(f);
    for (const auto& [f, s] : actual) files.insert(f);
    for (const std::string& f : files) {
        auto e = expected.find(f);
        auto a = actual.find(f);
        if (e == expected.end() || a == actual.end()) {
            out << f << ": only in " << (e == expected.end() ? "actual" : "expected") << "\n";
            continue;
        }
        std::set<std::string> tables;
        for (const auto& [t, rows] : e->second) tables.insert(t);
        for (const auto& [t, rows] : a->second) tables.insert(t);
        for (const std::string& t : tables) {
            auto er = e->second.find(t);
            auto ar = a->second.find(t);
            const std::vector<std::string> none;
            const auto& erows = er == e->second.end() ? none : er->second;
            const auto& arows = ar == a->second.end() ? none : ar->second;
            if (erows == arows) continue;
            out << f << " " << t << ":\n";
            for (size_t i = 0; i < std::max(erows.size(), arows.size()); ++i) {
                const std::string ev = i < erows.size() ? erows[i] : "(none)";
                const std::string av = i < arows.size() ? arows[i] : "(none)";
                if (ev != av)
                    out << "  row " << i << " expected " << ev << "\n    actual   " << av << "\n";
            }
        }
    }
    return out.str();
}

}  // namespace rivo::test
