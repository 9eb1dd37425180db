// Data_Check: live priced rows in the service and product masters.
#include <gtest/gtest.h>

#include "db/connection_control.h"
#include "support/db/statement_trace.h"
#include "support/db/store_fixture.h"
#include "support/platform/drive_c.h"
#include "support/util/blanks.h"
#include "tax/price_check.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::tax {
namespace {

using test::Blanks;

TEST(DataCheckQuery, TextsForEveryModeAndTable) {
    EXPECT_EQ(Data_Check_Query(0, 0),
              Blanks(u"·select·*··from·MSTORI.dbo.MTGIJU·G··Where··G.SaisyuKosinFlg·<>·9··and·("
                     u"G.TankaA1·<>·0·or·G.TankaA2·<>·0·or·G.TankaA3·<>·0·or·G.TankaA4·<>·0·or·G."
                     u"TankaA5·<>·0)··and·(G.TankaB1·<>·0·or·G.TankaB2·<>·0·or·G.TankaB3·<>·0·or·"
                     u"G.TankaB4·<>·0·or·G.TankaB5·<>·0)·"));
    EXPECT_EQ(Data_Check_Query(0, 1),
              Blanks(u"·select·*··from·MSTORI.dbo.MTTENP·T··Where··T.SaisyuKosinFlg·<>·9··and·(T."
                     u"UriTankaA··<>·0·)··and·(T.UriTankaB··<>·0·)·"));
    EXPECT_EQ(Data_Check_Query(1, 1),
              Blanks(u"·select·*··from·MSTORI.dbo.MTTENP·T··Where··T.SaisyuKosinFlg·<>·9··and·(T."
                     u"UriTankaA··<>·0·)·"));
    EXPECT_EQ(Data_Check_Query(2, 1),
              Blanks(u"·select·*··from·MSTORI.dbo.MTTENP·T··Where··T.SaisyuKosinFlg·<>·9··and·(T."
                     u"UriTankaB··<>·0·)·"));
    EXPECT_EQ(Data_Check_Query(1, 0),
              Blanks(u"·select·*··from·MSTORI.dbo.MTGIJU·G··Where··G.SaisyuKosinFlg·<>·9··and·("
                     u"G.TankaA1·<>·0·or·G.TankaA2·<>·0·or·G.TankaA3·<>·0·or·G.TankaA4·<>·0·or·G."
                     u"TankaA5·<>·0)·"));
    EXPECT_EQ(Data_Check_Query(3, 0),
              Blanks(u"·select·*··from·MSTORI.dbo.MTGIJU·G··Where··G.SaisyuKosinFlg·<>·9·"));
    EXPECT_EQ(Data_Check_Query(-1, 1),
              Blanks(u"·select·*··from·MSTORI.dbo.MTTENP·T··Where··T.SaisyuKosinFlg·<>·9·"));
    EXPECT_EQ(Data_Check_Query(0, 2), u"");
    EXPECT_EQ(Data_Check_Query(1, -1), u"");
}

class DataCheck : public ::testing::Test {
  protected:
    test::TempDriveC drive;
    test::StoreFixture store{drive};
    ado::ConnectionRef cn;

    void SetUp() override { cn = store.Connect(); }
    void TearDown() override { Close_CN(cn); }

    // Results for Mode 0, 1, 2 and 3 (every live row) on table Mode1.
    std::vector<Boolean> Results(int16_t mode1) {
        std::vector<Boolean> results;
        for (int16_t mode = 0; mode <= 3; ++mode) results.push_back(Data_Check(cn, mode, mode1));
        return results;
    }
    void AddGiju(const std::string& a, const std::string& b, int flg = 1, int mise = 12) {
        store.Exec("MSTORI",
                   "INSERT INTO MTGIJU (MiseID, TankaA1, TankaA2, TankaA3, TankaA4, "
                   "TankaA5, TankaB1, TankaB2, TankaB3, TankaB4, TankaB5, "
                   "SaisyuKosinDate, SaisyuKosinFlg) VALUES (" +
                       std::to_string(mise) + ", " + a + ", " + b + ", '2019/09/01', " +
                       std::to_string(flg) + ")");
    }
    void AddTenp(const std::string& a, const std::string& b, int flg = 1) {
        store.Exec("MSTORI",
                   "INSERT INTO MTTENP (MiseID, UriTankaA, UriTankaB, SaisyuKosinDate, "
                   "SaisyuKosinFlg) VALUES (12, " +
                       a + ", " + b + ", '2019/09/01', " + std::to_string(flg) + ")");
    }
};

const std::vector<Boolean> kAllTrue = {kTrue, kTrue, kTrue, kTrue};

TEST_F(DataCheck, EmptyTablesHoldNoPricedRow) {
    EXPECT_EQ(Results(0), kAllTrue);
    EXPECT_EQ(Results(1), kAllTrue);
}

TEST_F(DataCheck, ServiceRowWithOnlyAnAPrice) {
    AddGiju("0, 0, 500, 0, 0", "0, 0, 0, 0, 0");
    EXPECT_EQ(Results(0), (std::vector<Boolean>{kTrue, kFalse, kTrue, kFalse}));
    // The product master is another table.
    EXPECT_EQ(Results(1), kAllTrue);
    // A and B both priced: every mode finds it.
    AddGiju("0, 0, 0, 0, 0", "0, 0, 0, 0, 120.5");
    EXPECT_EQ(Results(0), (std::vector<Boolean>{kTrue, kFalse, kFalse, kFalse}));
    AddGiju("1, 0, 0, 0, 0", "0, 0, 0, 7, 0", 1, 99);  // any store counts
    EXPECT_EQ(Results(0), (std::vector<Boolean>{kFalse, kFalse, kFalse, kFalse}));
}

TEST_F(DataCheck, RowsMarkedNineAndNullPricesDoNotCount) {
    AddGiju("100, 100, 100, 100, 100", "100, 100, 100, 100, 100", 9);
    AddTenp("100", "100", 9);
    EXPECT_EQ(Results(0), kAllTrue);
    EXPECT_EQ(Results(1), kAllTrue);

    AddGiju("NULL, NULL, NULL, NULL, NULL", "NULL, 0, 0, 0, 300");
    EXPECT_EQ(Results(0), (std::vector<Boolean>{kTrue, kTrue, kFalse, kFalse}));
    AddTenp("NULL", "250");
    EXPECT_EQ(Results(1), (std::vector<Boolean>{kTrue, kTrue, kFalse, kFalse}));
    AddTenp("80", "0");
    EXPECT_EQ(Results(1), (std::vector<Boolean>{kTrue, kFalse, kFalse, kFalse}));
    AddTenp("-80", "-1");  // negative prices are not zero
    EXPECT_EQ(Results(1), (std::vector<Boolean>{kFalse, kFalse, kFalse, kFalse}));
}

TEST_F(DataCheck, UnknownTableGivesEmptyQueryThatRaises) {
    for (int16_t mode1 : {2, -1}) {
        try {
            Data_Check(cn, 0, mode1);
            ADD_FAILURE() << "no error for " << mode1;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrProviderStatement);
            EXPECT_EQ(e.Description(), u"コマンド テキストが設定されていません。");
        }
    }
    // The connection is still usable.
    EXPECT_EQ(Data_Check(cn, 0, 0), kTrue);
}

TEST_F(DataCheck, QueryReachesTheConnectionAsBuilt) {
    test::StatementTrace trace;
    Data_Check(cn, 2, 0);
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{"MSKYAK\t" + ToUtf8(Data_Check_Query(2, 0))});
}

}  // namespace
}  // namespace rivo::tax
