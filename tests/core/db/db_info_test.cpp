// Get_DbInfo: server names from the installation profile, the fixed login
// and the store id of the local settings table.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>

#include "config/globals.h"
#include "db/db_info.h"
#include "support/db/statement_trace.h"
#include "support/db/store_fixture.h"
#include "support/platform/drive_c.h"
#include "support/platform/env.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {
namespace {

const char* const kAllKeys[] = {"MsTori", "MSJsho", "MsKyak", "MsUria", "MsLocl", "MsHonb"};

class DbInfo : public ::testing::Test {
  protected:
    test::TempDriveC drive;
    test::StoreFixture store{drive};
    // The complaints Get_DbInfo gave, with their titles.
    struct Complaint {
        std::u16string text;
        std::u16string title;
    };
    std::vector<Complaint> complaints;
    const DbInfoComplaint complain = [this](const std::u16string& text,
                                            const std::u16string& title) {
        complaints.push_back({text, title});
    };

    void SetUp() override {
        test::SetEnv("SESSIONNAME", nullptr);
        Install(u"\\TAWIN\\", u"TRVA.ini");
        store.SetLocalMiseId("3");
    }

    void Install(const char16_t* subDir, const char16_t* name) {
        IniDrive = u"C:";
        IniSubDir = subDir;
        IniName = name;
    }

    // Writes the [CORVEL] section with every key given a value; keys listed
    // in `blank` are written without a value, keys in `missing` left out.
    void WriteProfile(const std::string& file, std::vector<std::string> missing = {},
                      std::vector<std::string> blank = {}, const std::string& locl = "POS01") {
        std::string text = "[CORVEL]\r\n";
        for (const char* key : kAllKeys) {
            if (std::find(missing.begin(), missing.end(), key) != missing.end()) continue;
            const bool isBlank = std::find(blank.begin(), blank.end(), key) != blank.end();
            text += std::string(key) + "=" +
                    (isBlank ? "  " : (std::string(key) == "MsLocl" ? locl : "POS01")) + "\r\n";
        }
        text += "MiseID=12\r\n";
        drive.WriteProfile(file, text);
    }
};

TEST_F(DbInfo, ReadsServersFixesLoginAndTakesLocalStoreId) {
    WriteProfile("TAWIN/TRVA.ini");
    test::StatementTrace trace;
    Get_DbInfo(complain);
    EXPECT_TRUE(complaints.empty());
    for (auto* global : {&DbTori, &DbJsho, &DbKyak, &DbUria, &DbLocl, &DbHonb}) {
        EXPECT_EQ(*global, u"POS01");
    }
    EXPECT_EQ(DbUser, u"MYML-YZY-TBGRWS");
    EXPECT_EQ(DbPassword, u"RWD527");
    EXPECT_EQ(MiseID, 3);
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{"MSLOCL\tSelect * from MlMsno"});
}

TEST_F(DbInfo, ProfileStoreIdIsKept) {
    WriteProfile("TAWIN/TRVA.ini");
    MiseID = 7;
    Get_DbInfo(complain);
    EXPECT_EQ(MiseID, 7);
    EXPECT_TRUE(complaints.empty());
}

TEST_F(DbInfo, LocalStoreIdCases) {
    struct Case {
        const char* what;
        const char* setup;  // SQL on MSLOCL
        int16_t expected;
    } cases[] = {
        {"Null store id", "DELETE FROM MlMsno; INSERT INTO MlMsno VALUES (NULL);", 0},
        {"no row", "DELETE FROM MlMsno;", 0},
        {"no MiseID column",
         "DROP TABLE MlMsno; CREATE TABLE MlMsno (Other INTEGER);"
         "INSERT INTO MlMsno VALUES (5);",
         0},
        {"no table", "DROP TABLE MlMsno;", 0},
        {"first row wins",
         "DELETE FROM MlMsno; INSERT INTO MlMsno VALUES (4);"
         "INSERT INTO MlMsno VALUES (5);",
         4},
    };
    WriteProfile("TAWIN/TRVA.ini");
    for (const auto& c : cases) {
        store.SetLocalMiseId("3");
        store.Exec("MSLOCL", c.setup);
        MiseID = 0;
        Get_DbInfo(complain);
        EXPECT_EQ(MiseID, c.expected) << c.what;
        EXPECT_TRUE(complaints.empty()) << c.what;
        // The local database was released: the test can change it again.
        store.Exec("MSLOCL", "DROP TABLE IF EXISTS MlMsno; CREATE TABLE MlMsno (MiseID INTEGER);");
    }
}

TEST_F(DbInfo, StoreIdOutOfRangeRaisesOverflowAfterClosing) {
    WriteProfile("TAWIN/TRVA.ini");
    store.SetLocalMiseId("40000");
    try {
        Get_DbInfo(complain);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrOverflow);
    }
    EXPECT_EQ(MiseID, 0);
    store.Exec("MSLOCL", "DELETE FROM MlMsno;");
}

TEST_F(DbInfo, UnreachableLocalDatabaseChangesNothing) {
    WriteProfile("TAWIN/TRVA.ini", {}, {}, "NOWHERE");
    Get_DbInfo(complain);
    EXPECT_TRUE(complaints.empty());
    EXPECT_EQ(MiseID, 0);
    EXPECT_EQ(DbLocl, u"NOWHERE");
    EXPECT_EQ(DbUser, u"MYML-YZY-TBGRWS");
}

TEST_F(DbInfo, ComplaintListsMissingKeysInTableOrder) {
    struct Case {
        std::vector<std::string> missing;
        std::vector<std::string> blank;
        std::u16string text;
    } cases[] = {
        {{"MSJsho", "MsHonb"},
         {},
         u"TRVA.ini Msjshoの設定が違います \r\nTRVA.ini Mshonbの設定が違います \r\n"},
        {{"MsHonb"}, {}, u"TRVA.ini Mshonbの設定が違います \r\n"},
        {{}, {"MsUria"}, u"TRVA.ini Msuriaの設定が違います \r\n"},
        {{"MsLocl", "MsTori"},
         {"MsKyak"},
         u"TRVA.ini MsToriの設定が違います \r\nTRVA.ini Mskyakの設定が違います \r\n"
         u"TRVA.ini Msloclの設定が違います \r\n"},
    };
    for (const auto& c : cases) {
        WriteProfile("TAWIN/TRVA.ini", c.missing, c.blank);
        ResetConfigGlobals();
        Install(u"\\TAWIN\\", u"TRVA.ini");
        complaints.clear();
        test::StatementTrace trace;
        Get_DbInfo(complain);
        ASSERT_EQ(complaints.size(), 1u);
        EXPECT_EQ(complaints[0].text, c.text);
        EXPECT_EQ(complaints[0].title, u"Common");
        // No database was contacted and no login fixed.
        EXPECT_TRUE(trace.Lines().empty());
        EXPECT_EQ(DbUser, u"");
        EXPECT_EQ(DbPassword, u"");
        EXPECT_EQ(MiseID, 0);
    }
}

TEST_F(DbInfo, ComplaintAlwaysNamesTrvaIni) {
    Install(u"\\TBWin\\", u"TRVB.ini");
    WriteProfile("TBWin/TRVB.ini", {"MsKyak"});
    MiseID = 5;
    Get_DbInfo(complain);
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_EQ(complaints[0].text, u"TRVA.ini Mskyakの設定が違います \r\n");
    EXPECT_EQ(MiseID, 5);
    EXPECT_EQ(DbTori, u"POS01");
}

}  // namespace
}  // namespace rivo
