// The judgement of a database file's first bytes.
#include "db/ado/embedded/journal_header.h"

#include <cstring>
#include <system_error>

#include "db/ado/embedded/drive_c_vfs.h"
#include "db/ado/embedded/host_path.h"

namespace rivo::ado::embedded {

bool KeepsRollbackJournal(const std::string& path) {
    // Bytes 0-15: "SQLite format 3" and a NUL; 18 and 19: the file format's
    // write and read versions.
    unsigned char header[20] = {};
    std::string name;
    try {
        name = AbsoluteHostPath(path);
    } catch (const std::system_error&) {
        return false;  // no current folder: the attach tells what that means
    }
    return ReadDatabaseFileStart(name, header, sizeof header) &&
           std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 1 && header[19] == 1;
}

}  // namespace rivo::ado::embedded
