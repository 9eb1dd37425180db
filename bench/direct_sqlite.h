// The floor of the database benchmarks: a server's databases opened straight
// through SQLite's C API the way the embedded engine opens them (the
// connection's database as "main", every other database of the server
// folder attached under its name, the same journal and temp-store settings),
// so the same SQLite statement texts run on both sides.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace rivo::bench {

class DirectConnection {
  public:
    // Opens <folder>/<database>.db and attaches the other .db files there.
    DirectConnection(const std::filesystem::path& folder, const std::string& database);
    ~DirectConnection();
    DirectConnection(const DirectConnection&) = delete;
    DirectConnection& operator=(const DirectConnection&) = delete;

    sqlite3* Db() const { return db_; }

    // Runs statements whose rows are not wanted (BEGIN, COMMIT, ...).
    void Exec(const std::string& sql) const;
    // Prepares one statement, steps it to the end and finalizes it; returns
    // the rows it changed.
    int Update(const std::string& sql) const;
    // Prepares one query and steps it once: whether it yields a row.
    bool AnyRow(const std::string& sql) const;
    // Prepares one query and reads every column of every row by its type;
    // returns the number of rows and adds the values to *checksum.
    int64_t ReadAll(const std::string& sql, uint64_t* checksum) const;
    // The text of the first column of the first row ("" when no row).
    std::string FirstText(const std::string& sql) const;

  private:
    sqlite3* db_ = nullptr;
};

// The SQLite text the embedded engine runs for a command given on a
// connection to `database` of the server in `folder`.
std::string TranslatedText(const std::u16string& command, const std::filesystem::path& folder,
                           const std::string& database);

}  // namespace rivo::bench
