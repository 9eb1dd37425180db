// Database kinds and connection strings.
#include <gtest/gtest.h>

#include "config/globals.h"
#include "db/db_kinds.h"
#include "util/text.h"

namespace rivo {
namespace {

class DbKinds : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetConfigGlobals();
        DbTori = u"TORI";
        DbJsho = u"JSHO";
        DbKyak = u"KYAK";
        DbUria = u"URIA";
        DbLocl = u"LOCL";
        DbHonb = u"HONB\\SQL";
        DbUser = u"MYML-YZY-TBGRWS";
        DbPassword = u"RWD527";
    }
    void TearDown() override { ResetConfigGlobals(); }
};

TEST_F(DbKinds, EveryKindOfTheTable) {
    struct Case {
        int32_t kind;
        std::u16string db;
        std::u16string server;
    } cases[] = {
        {0, u"MSTORI", u"TORI"},
        {1, u"MSJSHO", u"JSHO"},
        {2, u"MSKYAK", u"KYAK"},
        {3, u"MSURIA", u"URIA"},
        {4, u"MSLOCL", u"LOCL"},
        {5, u"MSHONB", u"HONB\\SQL"},
        {1000, u"Master", u"TORI"},
        {1001, u"Master", u"JSHO"},
        {1002, u"Master", u"KYAK"},
        {1003, u"Master", u"URIA"},
        {1004, u"Master", u"LOCL"},
        {1005, u"Master", u"HONB\\SQL"},
        {6, u"", u""},
        {-1, u"", u""},
        {999, u"", u""},
        {1006, u"", u""},
        {2000, u"", u""},
        {INT32_MIN, u"", u""},
    };
    for (const auto& c : cases) {
        // Both outputs are overwritten, even for an unknown kind.
        std::u16string db = u"stale";
        std::u16string server = u"stale";
        Get_DbName(c.kind, db, server);
        EXPECT_EQ(db, c.db) << c.kind;
        EXPECT_EQ(server, c.server) << c.kind;
        EXPECT_EQ(Make_CnStr(c.kind), u"Provider=SQLOLEDB;server=" + c.server +
                                          u";uid=MYML-YZY-TBGRWS;pwd=RWD527;database=" + c.db)
            << c.kind;
    }
}

TEST_F(DbKinds, CustomerDatabaseStringAndItsMasterTwin) {
    EXPECT_EQ(Make_CnStr(2),
              u"Provider=SQLOLEDB;server=KYAK;uid=MYML-YZY-TBGRWS;pwd=RWD527;database=MSKYAK");
    EXPECT_EQ(Make_CnStr(1002),
              u"Provider=SQLOLEDB;server=KYAK;uid=MYML-YZY-TBGRWS;pwd=RWD527;database=Master");
}

TEST_F(DbKinds, GlobalsAreReadAtEveryCall) {
    DbUser.clear();
    DbPassword.clear();
    DbLocl.clear();
    EXPECT_EQ(Make_CnStr(4), u"Provider=SQLOLEDB;server=;uid=;pwd=;database=MSLOCL");
    DbUser = u"u;x";
    DbPassword = u"p w";
    DbLocl = u"POS01";
    // Values go in untouched, without quoting.
    EXPECT_EQ(Make_CnStr(4), u"Provider=SQLOLEDB;server=POS01;uid=u;x;pwd=p w;database=MSLOCL");
}

}  // namespace
}  // namespace rivo
