// Exec_SQL: statements whose rows are not wanted.
#include <gtest/gtest.h>

#include <algorithm>

#include "db/ado/connection.h"
#include "db/connection_control.h"
#include "db/exec_sql.h"
#include "support/db/statement_trace.h"
#include "support/db/store_fixture.h"
#include "support/platform/drive_c.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {
namespace {

class ExecSql : public ::testing::Test {
  protected:
    test::TempDriveC drive;
    test::StoreFixture store{drive};
    void SetUp() override {
        store.AddMise(12, "'2019/09/30'");
        store.AddMise(12, "'2019/09/30'");
        store.AddMise(13, "'2019/09/30'");
    }
};

TEST_F(ExecSql, UpdatesAndReportsTheRowsChangedWhenAsked) {
    test::StatementTrace trace;
    ado::ConnectionRef cn = store.Connect();
    const std::u16string sql = u" Update mstori.dbo.mtmise  set  TaxRitu = 10  Where miseid = 12 ";
    int32_t affected = -5;
    Exec_SQL(cn, sql, &affected);
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(store.Scalar(
                  "MSTORI",
                  "SELECT group_concat(TaxRitu) FROM (SELECT TaxRitu FROM MTMISE ORDER BY rowid)"),
              "10,10,8");

    // No matching row is no failure.
    affected = -5;
    Exec_SQL(cn, u" Update mstori.dbo.mtmise  set  TaxRitu = 10  Where miseid = 99 ", &affected);
    EXPECT_EQ(affected, 0);
    // Callers that do not ask behave the same.
    Exec_SQL(cn, u" Update mstori.dbo.mtmise  set  TaxRitu = 9  Where miseid = 13 ");
    EXPECT_EQ(store.Scalar("MSTORI", "SELECT TaxRitu FROM MTMISE WHERE MiseID = 13"), "9");

    Close_CN(cn);
    // The text reaches the connection exactly as given.
    const auto lines = trace.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "MSKYAK\t" + ToUtf8(sql)), lines.end());
}

TEST_F(ExecSql, FailuresRaiseToTheCaller) {
    ado::ConnectionRef cn = store.Connect();
    try {
        Exec_SQL(cn, u" Updat mstori.dbo.mtmise set TaxRitu = 10 ");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrProviderStatement);
        EXPECT_FALSE(e.Description().empty());
    }
    try {
        Exec_SQL(cn, u" Update mstori.dbo.NOTABLE set TaxRitu = 10 ");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrProviderInvalidObject);
    }

    cn->Close();
    try {
        Exec_SQL(cn, u" Update mstori.dbo.mtmise  set  TaxRitu = 10 ");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrObjectClosed);
    }
    ado::ConnectionRef none;
    try {
        Exec_SQL(none, u" Update mstori.dbo.mtmise  set  TaxRitu = 10 ");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrObjectNotSet);
    }
    EXPECT_EQ(store.Scalar("MSTORI", "SELECT count(*) FROM MTMISE WHERE TaxRitu = 10"), "0");
}

}  // namespace
}  // namespace rivo
