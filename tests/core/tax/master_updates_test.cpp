// The stamped master updates run on real rows: MiseJob2 on the store master
// and GijuJob, TenJob and MiseJob on their masters.
#include <gtest/gtest.h>

#include <functional>

#include "config/globals.h"
#include "db/connection_control.h"
#include "support/db/statement_trace.h"
#include "support/db/store_fixture.h"
#include "support/platform/drive_c.h"
#include "tax/change_execution.h"
#include "tax/master_updates.h"
#include "tax/tax_globals.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::tax {
namespace {

using Rows = std::vector<test::StoreRow>;
using std::nullopt;

// Stamps (store, SaisyuKosinDate, SaisyuKosinFlg) of the rows every case
// starts from, in rowid order, and what the target day 2019/10/01 does to
// them.
const char* const kStampRows[] = {
    "12, '2019/10/01', 1",  // stamped with the day: values only
    "12, '2019/09/01', 1",  // other day: values and stamp
    "12, '2019/10/02', 0",  // a later day is another day too
    "12, '2019/10/01', 9",  // marked 9: untouched
    "12, '2019/09/01', 9",  // marked 9: untouched
    "12, NULL, 1",          // Null stamp: untouched
    "12, '2019/09/01', NULL",
    "13, '2019/09/01', 1",  // another store: untouched
};

// The stamps after the update, row by row.
const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> kStampsAfter =
    {
        {"2019/10/01", "1"}, {"2019/10/01", "2"}, {"2019/10/01", "2"},     {"2019/10/01", "9"},
        {"2019/09/01", "9"}, {nullopt, "1"},      {"2019/09/01", nullopt}, {"2019/09/01", "1"},
};
// Which rows receive the new values.
const bool kChanged[] = {true, true, true, false, false, false, false, false};

class StampedUpdates : public ::testing::Test {
  protected:
    test::TempDriveC drive;
    test::StoreFixture store{drive};

    void SetUp() override {
        MiseID = 12;
        SyoriDate = u"2019/10/01";
        for (const char* stamp : kStampRows) {
            store.Exec("MSTORI", std::string("INSERT INTO MTGIJU (MiseID, SaisyuKosinDate, "
                                             "SaisyuKosinFlg, TaxFlg) VALUES (") +
                                     stamp + ", 5)");
            store.Exec("MSTORI", std::string("INSERT INTO MTTENP (MiseID, SaisyuKosinDate, "
                                             "SaisyuKosinFlg, TaxFlg) VALUES (") +
                                     stamp + ", 5)");
        }
        InsertMiseRows();
    }

    void InsertMiseRows() {
        store.Exec("MSTORI", "DELETE FROM MTMISE");
        for (const char* stamp : kStampRows) {
            store.Exec("MSTORI", std::string("INSERT INTO MTMISE (MiseID, SaisyuKosinDate, "
                                             "SaisyuKosinFlg, TaxRFlg, TaxRitu, TaxRituR, "
                                             "DenTeseOkDate, TaxMarutani, TaxMaruFlg) VALUES (") +
                                     stamp + ", 7, 8, 5, '2014/04/01', 1, 1)");
        }
    }

    // Checks the stamps of `table` and the value columns: `changed` for the
    // rows that receive the new values, `unchanged` for the others.
    void ExpectRows(const std::string& table, const std::string& columns,
                    const test::StoreRow& changed, const test::StoreRow& unchanged) {
        const Rows rows = store.Query("MSTORI", "SELECT SaisyuKosinDate, SaisyuKosinFlg, " +
                                                    columns + " FROM " + table + " ORDER BY rowid");
        ASSERT_EQ(rows.size(), kStampsAfter.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][0], kStampsAfter[i].first) << table << " row " << i;
            EXPECT_EQ(rows[i][1], kStampsAfter[i].second) << table << " row " << i;
            const test::StoreRow values(rows[i].begin() + 2, rows[i].end());
            EXPECT_EQ(values, kChanged[i] ? changed : unchanged) << table << " row " << i;
        }
    }
};

TEST_F(StampedUpdates, MiseJob2ForEveryChoice) {
    struct Case {
        int16_t reduced;
        int16_t standard;
        test::StoreRow changed;  // TaxRFlg, TaxRitu, TaxRituR, DenTeseOkDate
    } cases[] = {
        {0, 0, {"0", "8", "5", "2014/04/01"}},
        {0, 1, {"0", "10", "5", "2019/10/01"}},
        {1, 0, {"1", "8", "8", "2014/04/01"}},
        {1, 1, {"1", "10", "8", "2019/10/01"}},
    };
    const test::StoreRow unchanged = {"7", "8", "5", "2014/04/01"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.reduced) + "/" + std::to_string(c.standard));
        InsertMiseRows();  // each case starts from the same rows
        TaxOption = {c.reduced, c.standard};
        test::StatementTrace trace;
        ado::ConnectionRef cn = store.Connect();
        cn->BeginTrans();
        EXPECT_EQ(MiseJob2(cn, SyoriDate), 3);
        cn->CommitTrans();
        Close_CN(cn);
        ExpectRows("MTMISE", "TaxRFlg, TaxRitu, TaxRituR, DenTeseOkDate", c.changed, unchanged);

        const StampedStatements s = MiseJob2_Statements(u"2019/10/01");
        EXPECT_EQ(trace.Lines(), (std::vector<std::string>{
                                     "MSKYAK\tBeginTrans", "MSKYAK\t" + ToUtf8(s.Statement1),
                                     "MSKYAK\t" + ToUtf8(s.Statement2), "MSKYAK\tCommitTrans"}));
    }
}

TEST_F(StampedUpdates, MiseJob2WithoutAStoreRowChangesNothing) {
    MiseID = 44;
    TaxOption = {1, 1};
    ado::ConnectionRef cn = store.Connect();
    EXPECT_EQ(MiseJob2(cn, SyoriDate), 0);
    Close_CN(cn);
    EXPECT_EQ(store.Scalar("MSTORI", "SELECT count(*) FROM MTMISE WHERE TaxRitu = 10"), "0");
}

TEST_F(StampedUpdates, FamilyOnTheirMasters) {
    GijuTaxFlg = 0;
    TenTaxFlg = -1;
    MiseTaxMarutani = 3;
    MiseTaxMaruFlg = 4;
    struct Case {
        const char* name;
        std::function<void(ado::ConnectionRef&, const std::u16string&)> run;
        StampedStatements (*statements)(const std::u16string&);
        std::string table;
        std::string columns;
        test::StoreRow changed;
        test::StoreRow unchanged;
    } cases[] = {
        {"GijuJob", GijuJob, GijuJob_Statements, "MTGIJU", "TaxFlg", {"0"}, {"5"}},
        {"TenJob", TenJob, TenJob_Statements, "MTTENP", "TaxFlg", {"-1"}, {"5"}},
        {"MiseJob",
         MiseJob,
         MiseJob_Statements,
         "MTMISE",
         "TaxMarutani, TaxMaruFlg",
         {"3", "4"},
         {"1", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::StatementTrace trace;
        ado::ConnectionRef cn = store.Connect();
        c.run(cn, u"2019/10/01");
        Close_CN(cn);
        ExpectRows(c.table, c.columns, c.changed, c.unchanged);
        const StampedStatements s = c.statements(u"2019/10/01");
        EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"MSKYAK\t" + ToUtf8(s.Statement1),
                                                           "MSKYAK\t" + ToUtf8(s.Statement2)}));
    }
}

TEST_F(StampedUpdates, FailingFirstStatementStopsBeforeTheSecond) {
    store.Exec("MSTORI", "DROP TABLE MTGIJU");
    test::StatementTrace trace;
    ado::ConnectionRef cn = store.Connect();
    try {
        GijuJob(cn, u"2019/10/01");
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrProviderInvalidObject);
    }
    Close_CN(cn);
    EXPECT_EQ(trace.Lines().size(), 1u);
}

}  // namespace
}  // namespace rivo::tax
