// A canned script for the SQL Server test driver that answers as store 12's
// server POS01 would: the demo store's facts (login, databases, the store
// master row) with SQL Server's own column types, for every statement rivo
// issues at start-up and on 実行. Each answer can be swapped for a failure
// through the MssqlScript it returns.
#pragma once

#include <string>

#include "support/db/mssql_script.h"

namespace rivo::test {

// The statement texts, blanks included, as rivo issues them on the demo
// store (store 12, register date 2019/10/01).
inline constexpr const char* kStoreLocalIdQuery = "Select * from MlMsno";
inline constexpr const char* kStoreHeadquartersQuery = " select * from MSHONB.dbo.MHSCTB ";
inline constexpr const char* kStoreMasterQuery =
    " SELECT *  from MSTORI.dbo.MTMISE   where miseid = 12 ";
inline constexpr const char* kStoreVersionQuery = "select @@version";
inline constexpr const char* kStoreFilesQuery = "select * FROM mskyak.sys.database_files";
inline constexpr const char* kStoreDatabasesQuery =
    "select * FROM master.dbo.sysdatabases  where name = 'mskyak' ";

// The version texts of SQL Server 2019 as @@version gives them: the store's
// server is at a cumulative update. The release build's text holds
// "15.0.2000.5", so a tool looking for "2000" in it takes it for SQL Server
// 2000.
inline constexpr const char* kStoreVersionText =
    "Microsoft SQL Server 2019 (RTM-CU18) (KB5017593) - 15.0.4261.1 (X64) \n"
    "\tSep 12 2022 15:07:06 \n"
    "\tCopyright (C) 2019 Microsoft Corporation\n"
    "\tExpress Edition (64-bit) on Windows 10 Pro 10.0 <X64> (Build 19045: ) (Hypervisor)\n";
inline constexpr const char* kReleaseVersionText =
    "Microsoft SQL Server 2019 (RTM) - 15.0.2000.5 (X64) \n"
    "\tSep 24 2019 13:48:23 \n"
    "\tCopyright (C) 2019 Microsoft Corporation\n"
    "\tExpress Edition (64-bit) on Windows 10 Pro 10.0 <X64> (Build 19045: ) (Hypervisor)\n";

// The two stamped updates of the store master for the answers to
// 軽減税率取扱 (`reduced`) and 通常税率を１０％に (`standard10`): the first
// touches rows already stamped with the register date, the second stamps
// the others.
std::string StoreMasterUpdate1(bool reduced, bool standard10);
std::string StoreMasterUpdate2(bool reduced, bool standard10);

// Server POS01 with login MYML-YZY-TBGRWS / RWD527, the store databases
// (no MSHONB), NOCOUNT off, and the answers: MlMsno → 12; MHSCTB → invalid
// object (42S02, 208); the MTMISE row of store 12; SQL Server 2019's
// version text (a cumulative update); MSKYAK's two files in
// sys.database_files and its row of sysdatabases; and for each choice the
// two updates
// changing 0 and 1 rows, as on the demo store.
MssqlScript MssqlStoreScript();

}  // namespace rivo::test
