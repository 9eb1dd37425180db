// The contents of a store's databases, read with SQLite itself (not through
// rivo), for comparing a store before and after a run. Opening a file this
// way also finishes what a process that died left behind: SQLite rolls a hot
// journal back before it reads.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rivo::test {

// Every table of one database file: table name -> its rows in rowid order,
// each row one text "<type>:<value>|..." so that 8 and '8' differ.
using DatabaseSnapshot = std::map<std::string, std::vector<std::string>>;
// Every database file of a server folder: file name -> its snapshot.
using ServerSnapshot = std::map<std::string, DatabaseSnapshot>;

DatabaseSnapshot SnapshotDatabase(const std::string& file);
// Every *.db file of `folder`; a file SQLite cannot read is recorded with
// the error in place of its tables.
ServerSnapshot SnapshotServer(const std::string& folder);

// PRAGMA integrity_check of the file: "ok" when sound.
std::string IntegrityCheck(const std::string& file);

// A readable account of how two snapshots differ ("" when equal).
std::string SnapshotDifference(const ServerSnapshot& expected, const ServerSnapshot& actual);

}  // namespace rivo::test
