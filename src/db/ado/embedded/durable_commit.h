// Whether a COMMIT that SQLite reported as failed has made its change durable
// all the same: the change counters of the written files before the commit,
// and the test after it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rivo::ado::embedded {

// A database file the open transaction writes, with the change counter
// in its header (bytes 24-27) as the file holds it before the commit.
// Its journal's name is formed here too: the test after a failed commit
// allocates nothing, so it cannot fail itself once the change may be in.
struct WrittenFile {
    std::string schema;
    uint32_t counter = 0;
    std::string journal;  // the file's name with "-journal"
};

// The files the open transaction writes, each with its change counter.
std::vector<WrittenFile> WrittenFiles(sqlite3* db);

// Whether a COMMIT that reported an error has nevertheless made the change
// durable, as when the error came after the journal was deleted (the
// commit point of the rollback journal), e.g. from releasing a lock. The
// transaction must be over (SQLite ends it after a failed commit, with or
// without the change), no file may have a journal left (a hot journal
// undoes the change at the next open), and every written file must hold
// the change counter one above its count before the commit: SQLite
// increments it once when a change reaches the file, and a commit undone
// puts the old header back.
// Allocates nothing and never throws.
bool CommitTookPlace(sqlite3* db, const std::vector<WrittenFile>& written) noexcept;

}  // namespace rivo::ado::embedded
