// The rows of the embedded engine's catalog tables, with SQL Server's own
// columns and types.
#include "db/ado/embedded/catalog_tables.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "db/ado/embedded/engine_database.h"
#include "db/ado/embedded/sql_translator.h"
#include "util/text.h"

namespace rivo::ado::embedded {

namespace {

// A fixed GUID literal for the catalog: one per database and use.
std::string FileGuid(int dbid, int use) {
    char text[48];
    std::snprintf(text, sizeof text, "'%08X-5C1E-4D2A-9B%02X-0C29A1E3%04X'",
                  0x6F9619FFu + static_cast<unsigned>(dbid), use,
                  static_cast<unsigned>(dbid * 16 + use));
    return text;
}

}  // namespace

int CreateCatalog(sqlite3* db, const ServerFolder& folder) {
    std::string sql =
        std::string("CREATE TEMP TABLE ") + kCatalogSysdatabases +
        "(name SYSNAME COLLATE NOCASE, dbid SMALLINT, sid VARBINARY(85), mode SMALLINT,"
        " status INT, status2 INT, crdate DATETIME, reserved DATETIME, category INT,"
        " cmptlevel TINYINT, filename NVARCHAR(260), version SMALLINT);"
        "CREATE TEMP TABLE " +
        kCatalogDatabaseFiles +
        "(db SYSNAME COLLATE NOCASE, file_id INT, file_guid UNIQUEIDENTIFIER, type TINYINT,"
        " type_desc NVARCHAR(60), data_space_id INT, name SYSNAME COLLATE NOCASE,"
        " physical_name NVARCHAR(260), state TINYINT, state_desc NVARCHAR(60), size INT,"
        " max_size INT, growth INT, is_media_read_only BIT, is_read_only BIT, is_sparse BIT,"
        " is_percent_growth BIT, is_name_reserved BIT, create_lsn NUMERIC(25,0),"
        " drop_lsn NUMERIC(25,0), read_only_lsn NUMERIC(25,0), read_write_lsn NUMERIC(25,0),"
        " differential_base_lsn NUMERIC(25,0), differential_base_guid UNIQUEIDENTIFIER,"
        " differential_base_time DATETIME, redo_start_lsn NUMERIC(25,0),"
        " redo_start_fork_guid UNIQUEIDENTIFIER, redo_target_lsn NUMERIC(25,0),"
        " redo_target_fork_guid UNIQUEIDENTIFIER, backup_lsn NUMERIC(25,0));";
    std::vector<const DatabaseFile*> files;
    for (const DatabaseFile& file : folder.databases) files.push_back(&file);
    // master first, as dbid 1; user databases from 5, as SQL Server numbers them.
    std::stable_partition(files.begin(), files.end(), [](const DatabaseFile* f) {
        return EqualsIgnoreAsciiCase(f->name, u"master");
    });
    int dbid = 5;
    for (const DatabaseFile* file : files) {
        std::string name = SqlQuote(ToUtf8(file->name));
        std::string path = SqlQuote(ToUtf8(file->windowsPath));
        int id = EqualsIgnoreAsciiCase(file->name, u"master") ? 1 : dbid++;
        std::string n = std::to_string(id);
        sql += std::string("INSERT INTO temp.") + kCatalogSysdatabases + " VALUES(" + name + "," +
               n + ",x'01',0,65544,1090519040,'2019-04-01 10:15:42.300'," +
               "'1900-01-01 00:00:00.000',0,90," + path + ",611);";
        // Log sequence numbers grow with each database's activity; the
        // differential base and the last backup are the same full backup.
        std::string lsn = std::to_string(48000000041600037LL + 1000000000000LL * (id - 1));
        sql += std::string("INSERT INTO temp.") + kCatalogDatabaseFiles + " VALUES(" + name +
               ",1," + FileGuid(id, 1) + ",0,'ROWS',1," + name + "," + path +
               ",0,'ONLINE',1280,-1,10,0,0,0,1,0,NULL,NULL,NULL,NULL," + lsn + "," +
               FileGuid(id, 2) + ",'2019-09-30 02:00:04.117',NULL,NULL,NULL,NULL," + lsn + ");";
    }
    return Run(db, sql);
}

}  // namespace rivo::ado::embedded
