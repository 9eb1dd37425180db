// The judgement of a database file's first bytes: read by its name beneath
// drive C, or through a connection's open file.
#include "db/ado/embedded/journal_header.h"

#include <cstring>
#include <system_error>

#include "db/ado/embedded/drive_c_vfs.h"
#include "db/ado/embedded/host_path.h"

namespace rivo::ado::embedded {

namespace {

// Bytes 0-15: "SQLite format 3" and a NUL; 18 and 19: the file format's
// write and read versions.
constexpr int kHeaderBytes = 20;

bool RollbackHeader(const unsigned char* header) {
    return std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 1 && header[19] == 1;
}

}  // namespace

bool KeepsRollbackJournal(const std::string& path) {
    unsigned char header[kHeaderBytes] = {};
    std::string name;
    try {
        name = AbsoluteHostPath(path);
    } catch (const std::system_error&) {
        return false;  // no current folder: the attach tells what that means
    }
    return ReadDatabaseFileStart(name, header, sizeof header) && RollbackHeader(header);
}

bool KeepsRollbackJournal(sqlite3* db, const std::string& schema) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr) {
        return false;
    }
    // A file shorter than its header reads as a short read (the rest
    // zero-filled), which answers false like any other failure.
    unsigned char header[kHeaderBytes] = {};
    return file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK &&
           RollbackHeader(header);
}

}  // namespace rivo::ado::embedded
