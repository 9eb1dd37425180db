// The judgement of a database file's first bytes; reading them is one
// implementation per system (journal_header_posix.cpp, journal_header_win.cpp).
#include "db/ado/embedded/journal_header.h"

#include <cstring>

namespace rivo::ado::embedded {

bool KeepsRollbackJournal(const std::string& path) {
    // Bytes 0-15: "SQLite format 3" and a NUL; 18 and 19: the file format's
    // write and read versions.
    unsigned char header[20] = {};
    return ReadDatabaseFileStart(path, header, sizeof header) &&
           std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 1 && header[19] == 1;
}

}  // namespace rivo::ado::embedded
