// The tables of a store's databases as the embedded engine keeps them: the
// SQLite declarations of every table the tool reads or writes, one text per
// database, shared by the demo-store generator and the test fixtures so that
// both build the same store. The declared types are SQL Server's, and the
// engine reads values by them: SMALLINT as Integer, DATETIME as dates, MONEY
// as currency, NUMERIC(p,s) as Decimal; the last-update stamp
// SaisyuKosinDate is plain text "yyyy/mm/dd".
#pragma once

namespace rivo::store_schema {

// MSTORI: the store master, the service master and the retail product master.
inline constexpr const char* kMstoriTables = R"sql(
CREATE TABLE MTMISE (
  MiseID SMALLINT, SyoriDate DATETIME, TaxRFlg SMALLINT, TaxRitu NUMERIC(3,0),
  TaxRituR NUMERIC(3,0), DenTeseOkDate VARCHAR(10), TaxMarutani SMALLINT,
  TaxMaruFlg SMALLINT, SaisyuKosinDate VARCHAR(10), SaisyuKosinFlg SMALLINT);
CREATE TABLE MTGIJU (
  MiseID INTEGER, GijuCD INTEGER, GijuName VARCHAR(40), TaxFlg INTEGER,
  TankaA1 MONEY, TankaA2 MONEY, TankaA3 MONEY, TankaA4 MONEY, TankaA5 MONEY,
  TankaB1 MONEY, TankaB2 MONEY, TankaB3 MONEY, TankaB4 MONEY, TankaB5 MONEY,
  SaisyuKosinDate VARCHAR(10), SaisyuKosinFlg INTEGER);
CREATE TABLE MTTENP (
  MiseID INTEGER, TenpCD INTEGER, TenpName VARCHAR(40), TaxFlg INTEGER,
  UriTankaA MONEY, UriTankaB MONEY,
  SaisyuKosinDate VARCHAR(10), SaisyuKosinFlg INTEGER);
)sql";

// MSKYAK: the customer table.
inline constexpr const char* kMskyakTables = R"sql(
CREATE TABLE MKKYAK (
  KyakID INTEGER, MiseID INTEGER, KyakName VARCHAR(40), KyakKana VARCHAR(40),
  TelNo VARCHAR(20), SaisyuKosinDate VARCHAR(10), SaisyuKosinFlg INTEGER);
)sql";

// MSLOCL: the local settings table naming the machine's store.
inline constexpr const char* kMsloclTables = "CREATE TABLE MlMsno (MiseID INTEGER);";
// MSHONB, present only at a headquarters: its settings table.
inline constexpr const char* kMshonbTables =
    "CREATE TABLE MHSCTB (HonbuID INTEGER, MiseID INTEGER);";
// MSJSHO and MSURIA: not read by the tool; one table each so the files are
// real databases.
inline constexpr const char* kMsjshoTables = "CREATE TABLE MJSHO (MiseID INTEGER, JsID INTEGER);";
inline constexpr const char* kMsuriaTables =
    "CREATE TABLE MURIA (MiseID INTEGER, UriDate DATETIME);";
// master: the server's logins.
inline constexpr const char* kMasterTables =
    "CREATE TABLE syslogins (name VARCHAR(128), password VARCHAR(128));";

// The fixed login of every connection.
inline constexpr const char* kLoginName = "MYML-YZY-TBGRWS";
inline constexpr const char* kLoginPassword = "RWD527";

}  // namespace rivo::store_schema
