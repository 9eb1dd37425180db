// Durable-commit detection of the embedded engine: the change counter in a
// database file's header as the file on disk holds it, and the journal that
// a commit leaves behind when it did not reach its commit point.
#include "db/ado/embedded/durable_commit.h"

#include <optional>

namespace rivo::ado::embedded {

namespace {

sqlite3_file* FileOf(sqlite3* db, const std::string& schema) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods) {
        return nullptr;
    }
    return file;
}

// The change counter as the file on disk holds it (not SQLite's cache).
std::optional<uint32_t> DiskCounter(sqlite3* db, const std::string& schema) {
    sqlite3_file* file = FileOf(db, schema);
    unsigned char bytes[4] = {};
    if (!file || file->pMethods->xRead(file, bytes, 4, 24) != SQLITE_OK) return std::nullopt;
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
           uint32_t{bytes[3]};
}

}  // namespace

std::vector<WrittenFile> WrittenFiles(sqlite3* db) {
    std::vector<WrittenFile> written;
    for (int i = 0;; ++i) {
        const char* name = sqlite3_db_name(db, i);
        if (!name) break;
        if (sqlite3_txn_state(db, name) != SQLITE_TXN_WRITE) continue;
        std::optional<uint32_t> counter = DiskCounter(db, name);
        // A file whose header cannot be read leaves a failed commit
        // reported as failed.
        const char* path = sqlite3_db_filename(db, name);
        written.push_back({name, counter.value_or(0),
                           path && *path ? std::string(path) + "-journal" : std::string()});
        if (!counter || written.back().journal.empty()) written.back().schema.clear();
    }
    return written;
}

bool CommitTookPlace(sqlite3* db, const std::vector<WrittenFile>& written) noexcept {
    if (!sqlite3_get_autocommit(db) || written.empty()) return false;
    for (const WrittenFile& w : written) {
        if (w.schema.empty()) return false;
        std::optional<uint32_t> now = DiskCounter(db, w.schema);
        if (!now || *now != w.counter + 1) return false;
        sqlite3_vfs* vfs = nullptr;
        if (sqlite3_file_control(db, w.schema.c_str(), SQLITE_FCNTL_VFS_POINTER, &vfs) !=
                SQLITE_OK ||
            !vfs) {
            return false;
        }
        int exists = 1;
        if (vfs->xAccess(vfs, w.journal.c_str(), SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK ||
            exists) {
            return false;
        }
    }
    return true;
}

}  // namespace rivo::ado::embedded
