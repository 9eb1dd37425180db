// The tables of a store's databases as the embedded engine keeps them: the
// SQLite declarations of every table the tool reads or writes, shared by the
// demo-store generator and the test fixtures so that both build the same
// store. Declared types carry the engine's mapping: DATETIME columns come back
// as dates, MONEY columns as currency, SMALLINT columns as 16-bit integers;
// the last-update stamp SaisyuKosinDate is plain text "yyyy/mm/dd".
#pragma once

namespace rivo::store_schema {

// MSTORI: the store master.
inline constexpr const char* kMtMise =
    "CREATE TABLE MTMISE ("
    " MiseID SMALLINT NOT NULL,"
    " MiseName VARCHAR(40),"
    " SyoriDate DATETIME,"
    " TaxRFlg SMALLINT,"
    " TaxRitu SMALLINT,"
    " TaxRituR SMALLINT,"
    " DenTeseOkDate VARCHAR(10),"
    " TaxMarutani SMALLINT,"
    " TaxMaruFlg SMALLINT,"
    " SaisyuKosinDate VARCHAR(10),"
    " SaisyuKosinFlg SMALLINT)";

// MSTORI: the service master (technical services and their price tiers).
inline constexpr const char* kMtGiju =
    "CREATE TABLE MTGIJU ("
    " MiseID SMALLINT NOT NULL,"
    " GijuID INTEGER NOT NULL,"
    " GijuName VARCHAR(40),"
    " TaxFlg SMALLINT,"
    " TankaA1 MONEY, TankaA2 MONEY, TankaA3 MONEY, TankaA4 MONEY, TankaA5 MONEY,"
    " TankaB1 MONEY, TankaB2 MONEY, TankaB3 MONEY, TankaB4 MONEY, TankaB5 MONEY,"
    " SaisyuKosinDate VARCHAR(10),"
    " SaisyuKosinFlg SMALLINT)";

// MSTORI: the retail product master.
inline constexpr const char* kMtTenp =
    "CREATE TABLE MTTENP ("
    " MiseID SMALLINT NOT NULL,"
    " TenpID INTEGER NOT NULL,"
    " TenpName VARCHAR(40),"
    " TaxFlg SMALLINT,"
    " UriTankaA MONEY,"
    " UriTankaB MONEY,"
    " SaisyuKosinDate VARCHAR(10),"
    " SaisyuKosinFlg SMALLINT)";

// MSKYAK: the customer table.
inline constexpr const char* kMkKyak =
    "CREATE TABLE MKKYAK ("
    " KyakID INTEGER NOT NULL,"
    " MiseID SMALLINT,"
    " KyakName VARCHAR(40),"
    " KyakKana VARCHAR(40),"
    " TelNo VARCHAR(20),"
    " SaisyuKosinDate VARCHAR(10),"
    " SaisyuKosinFlg SMALLINT)";

// MSLOCL: the local settings table naming the machine's store.
inline constexpr const char* kMlMsno = "CREATE TABLE MlMsno (MiseID SMALLINT)";

// MSHONB (headquarters only): the headquarters settings table.
inline constexpr const char* kMhSctb = "CREATE TABLE MHSCTB (HonbuID SMALLINT)";

// master: the server's logins.
inline constexpr const char* kSysLogins = "CREATE TABLE syslogins (name TEXT, password TEXT)";

// The fixed login of every connection.
inline constexpr const char* kLoginName = "MYML-YZY-TBGRWS";
inline constexpr const char* kLoginPassword = "RWD527";

}  // namespace rivo::store_schema
