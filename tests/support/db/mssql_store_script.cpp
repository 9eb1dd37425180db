// The canned script of store 12 on server POS01 for the SQL Server test
// driver. The types are those of a store master on SQL Server and of the
// catalog view sys.database_files as Microsoft documents it.
#include "support/db/mssql_store_script.h"

namespace rivo::test {

namespace {

constexpr const char* kRegisterDate = "2019/10/01";

std::string SetList(bool reduced, bool standard10) {
    std::string list = reduced ? " TaxRFlg = 1  ,TaxRituR = 8 " : " TaxRFlg = 0 ";
    if (standard10)
        list += " ,TaxRitu = 10  ,DenTeseOkDate = '" + std::string(kRegisterDate) + "' ";
    return list;
}

}  // namespace

std::string StoreMasterUpdate1(bool reduced, bool standard10) {
    const std::string day = kRegisterDate;
    return " Update mstori.dbo.mtmise  set " + SetList(reduced, standard10) +
           " Where  SaisyuKosinDate = '" + day + "' and  SaisyuKosinFlg <> 9  and miseid = 12 ";
}

std::string StoreMasterUpdate2(bool reduced, bool standard10) {
    const std::string day = kRegisterDate;
    return " Update mstori.dbo.mtmise  set " + SetList(reduced, standard10) +
           ", SaisyuKosinDate = '" + day + "',  SaisyuKosinFlg = 2  Where  SaisyuKosinDate <> '" +
           day + "' and  SaisyuKosinFlg <> 9  and miseid = 12 ";
}

MssqlScript MssqlStoreScript() {
    MssqlScript script;
    script.Server("POS01").Login("MYML-YZY-TBGRWS", "RWD527");
    for (const char* database : {"master", "MSTORI", "MSJSHO", "MSKYAK", "MSURIA", "MSLOCL"}) {
        script.Database(database);
    }
    script.Nocount(false);

    script.Rows(kStoreLocalIdQuery, {{"MiseID", "smallint", false}}, {{"12"}});
    script.Error(kStoreHeadquartersQuery, "42S02", 208, "Invalid object name 'MSHONB.dbo.MHSCTB'.");
    script.Rows(kStoreMasterQuery,
                {{"MiseID", "smallint", false},
                 {"MiseName", "nvarchar(40)", true},
                 {"SyoriDate", "datetime", true},
                 {"TaxRFlg", "smallint", true},
                 {"TaxRitu", "numeric(3,0)", true},
                 {"TaxRituR", "tinyint", true},
                 {"DenTeseOkDate", "char(10)", true},
                 {"TaxMarutani", "smallint", true},
                 {"TaxMaruFlg", "smallint", true},
                 {"KihonRyokin", "money", true},
                 {"SaisyuKosinDate", "char(10)", true},
                 {"SaisyuKosinFlg", "smallint", true}},
                {{"12", "ヘアサロン リヴォ 本店", "2019-10-01 00:00:00.000", "0", "8", "8",
                  std::nullopt, "0", "0", "3000.0000", "2019/09/30", "0"}});
    script.Rows(kStoreVersionQuery, {{"", "nvarchar(300)", true}}, {{kStoreVersionText}});
    // The catalog of servers whose version text names 2000 or 2005 (and of
    // every later one, where sysdatabases stays as a compatibility view).
    script.Rows(kStoreDatabasesQuery,
                {{"name", "sysname", true},
                 {"dbid", "smallint", true},
                 {"sid", "varbinary(85)", true},
                 {"mode", "smallint", true},
                 {"status", "int", true},
                 {"status2", "int", true},
                 {"crdate", "datetime", false},
                 {"reserved", "datetime", false},
                 {"category", "int", true},
                 {"cmptlevel", "tinyint", false},
                 {"filename", "nvarchar(260)", true},
                 {"version", "smallint", true}},
                {{"MSKYAK", "7", "01", "0", "65544", "1090519040", "2019-04-01 10:15:42.300",
                  "1900-01-01 00:00:00.000", "0", "150", "C:\\TRVAH\\DATA\\MSKYAK.mdf", "904"}});

    const std::vector<MssqlColumn> files = {
        {"file_id", "int", false},
        {"file_guid", "uniqueidentifier", true},
        {"type", "tinyint", false},
        {"type_desc", "nvarchar(60)", true},
        {"data_space_id", "int", false},
        {"name", "sysname", false},
        {"physical_name", "nvarchar(260)", false},
        {"state", "tinyint", true},
        {"state_desc", "nvarchar(60)", true},
        {"size", "int", false},
        {"max_size", "int", false},
        {"growth", "int", false},
        {"is_media_read_only", "bit", false},
        {"is_read_only", "bit", false},
        {"is_sparse", "bit", false},
        {"is_percent_growth", "bit", false},
        {"is_name_reserved", "bit", false},
        {"is_persistent_log_buffer", "bit", false},
        {"create_lsn", "numeric(25,0)", true},
        {"drop_lsn", "numeric(25,0)", true},
        {"read_only_lsn", "numeric(25,0)", true},
        {"read_write_lsn", "numeric(25,0)", true},
        {"differential_base_lsn", "numeric(25,0)", true},
        {"differential_base_guid", "uniqueidentifier", true},
        {"differential_base_time", "datetime", true},
        {"redo_start_lsn", "numeric(25,0)", true},
        {"redo_start_fork_guid", "uniqueidentifier", true},
        {"redo_target_lsn", "numeric(25,0)", true},
        {"redo_target_fork_guid", "uniqueidentifier", true},
        {"backup_lsn", "numeric(25,0)", true},
    };
    const std::optional<std::string> null;
    script.Rows(kStoreFilesQuery, files,
                {{"1",
                  "6e2f1c0a-3b7d-4c2e-9a51-0d8e4f6b7a21",
                  "0",
                  "ROWS",
                  "1",
                  "MSKYAK",
                  "C:\\TRVAH\\DATA\\MSKYAK.mdf",
                  "0",
                  "ONLINE",
                  "2560",
                  "-1",
                  "128",
                  "0",
                  "0",
                  "0",
                  "0",
                  "0",
                  "0",
                  null,
                  null,
                  null,
                  null,
                  "48000000041600037",
                  "b3c1d2e4-5f60-4a7b-8c9d-0e1f2a3b4c5d",
                  "2019-09-30 22:00:05.123",
                  null,
                  null,
                  null,
                  null,
                  "48000000041600037"},
                 {"2",
                  "a9d8c7b6-e5f4-4321-8765-43210fedcba9",
                  "1",
                  "LOG",
                  "0",
                  "MSKYAK_log",
                  "C:\\TRVAH\\DATA\\MSKYAK_log.ldf",
                  "0",
                  "ONLINE",
                  "1024",
                  "268435456",
                  "10",
                  "0",
                  "0",
                  "0",
                  "1",
                  "0",
                  "0",
                  null,
                  null,
                  null,
                  null,
                  null,
                  null,
                  null,
                  null,
                  null,
                  null,
                  null,
                  null}});

    // On the demo store the row of store 12 carries an older stamp: the
    // first update changes nothing, the second stamps the one row.
    for (bool reduced : {false, true}) {
        for (bool standard10 : {false, true}) {
            script.Counts(StoreMasterUpdate1(reduced, standard10), {0});
            script.Counts(StoreMasterUpdate2(reduced, standard10), {1});
        }
    }
    return script;
}

}  // namespace rivo::test
