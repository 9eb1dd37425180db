// A canned script for the SQL Server test driver that answers as store 12's
// server POS01 would: the demo store's facts (login, databases, the store
// master row) with SQL Server's own column types, for every statement rivo
// issues at start-up and on 実行. Each answer can be swapped for a failure
// through the MssqlScript it returns.
#pragma once

#include <string>

#include "support/mssql_script.h"

namespace rivo::test {

// The statement texts, blanks included, as rivo issues them on the demo
// store (store 12, register date 2019/10/01).
inline constexpr const char* kStoreLocalIdQuery = "Select * from MlMsno";
inline constexpr const char* kStoreHeadquartersQuery = " select * from MSHONB.dbo.MHSCTB ";
inline constexpr const char* kStoreMasterQuery =
    " SELECT *  from MSTORI.dbo.MTMISE   where miseid = 12 ";
inline constexpr const char* kStoreVersionQuery = "select @@version";
inline constexpr const char* kStoreFilesQuery = "select * FROM mskyak.sys.database_files";

// The two stamped updates of the store master for the answers to
// 軽減税率取扱 (`reduced`) and 通常税率を１０％に (`standard10`): the first
// touches rows already stamped with the register date, the second stamps
// the others.
std::string StoreMasterUpdate1(bool reduced, bool standard10);
std::string StoreMasterUpdate2(bool reduced, bool standard10);

// Server POS01 with login MYML-YZY-TBGRWS / RWD527, the store databases
// (no MSHONB), NOCOUNT off, and the answers: MlMsno → 12; MHSCTB → invalid
// object (42S02, 208); the MTMISE row of store 12; SQL Server 2019's
// version text; MSKYAK's two files; and for each choice the two updates
// changing 0 and 1 rows, as on the demo store.
MssqlScript MssqlStoreScript();

}  // namespace rivo::test
