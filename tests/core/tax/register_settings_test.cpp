// Get_Mise: the store master row into the panels, the register date and the
// host version texts.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "config/globals.h"
#include "db/connection_control.h"
#include "support/db/statement_trace.h"
#include "support/db/store_fixture.h"
#include "support/platform/drive_c.h"
#include "support/platform/env.h"
#include "tax/register_settings.h"
#include "tax/tax_globals.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::tax {
namespace {

using Captions = std::vector<std::pair<SettingsCell, std::u16string>>;

class RegisterSettingsTest : public ::testing::Test {
  protected:
    test::TempDriveC drive;
    test::StoreFixture store{drive};
    ado::ConnectionRef cn;
    Captions captions;

    void SetUp() override {
        test::SetEnv("SESSIONNAME", nullptr);
        IniDrive = u"C:";
        IniSubDir = u"\\TAWIN\\";
        IniName = u"TRVA.ini";
        MiseID = 12;
        drive.WriteProfile("TAWIN/TRVA.ini",
                           "[CORVEL]\r\nMsTori=POS01\r\nVDATE=C:\\TRVAH\\VDATE.ini\r\n");
        drive.WriteProfile("TRVAH/VDATE.ini",
                           "[バージョン]\r\nVERSION= Version 2.16 \r\nAPLI=2019年09月06日\r\n");
        cn = store.Connect();
    }
    void TearDown() override { Close_CN(cn); }

    RegisterSettings Run() {
        captions.clear();
        return Get_Mise(cn, [this](SettingsCell panel, const std::u16string& caption) {
            captions.emplace_back(panel, caption);
        });
    }
};

TEST_F(RegisterSettingsTest, ShowsTheStoreRowInPanelOrder) {
    store.AddMise(13, "'2019/11/11'", "2", "10", "8");
    store.AddMise(12, "'2019/09/30 10:15:00'", "1", "8", "8");
    // A second row of the store is not looked at.
    store.AddMise(12, "'2019/12/31'", "2", "10", "10");
    test::StatementTrace trace;
    const RegisterSettings s = Run();
    EXPECT_TRUE(s.found);
    EXPECT_EQ(captions, (Captions{{SettingsCell::TaxHandling, u""},
                                  {SettingsCell::StandardRate, u""},
                                  {SettingsCell::ReducedRate, u""},
                                  {SettingsCell::TaxHandling, u"軽減税率"},
                                  {SettingsCell::StandardRate, u"8%"},
                                  {SettingsCell::ReducedRate, u"8%"}}));
    EXPECT_EQ(s.SSPanel7, u"軽減税率");
    EXPECT_EQ(s.SSPanel8, u"8%");
    EXPECT_EQ(s.SSPanel9, u"8%");
    EXPECT_EQ(SyoriDate, u"2019/09/30");
    EXPECT_EQ(ApliVersion, u"Version 2.16");
    EXPECT_EQ(ApliVDate, u"2019年09月06日");
    EXPECT_EQ(trace.Lines(), std::vector<std::string>{
                                 "MSKYAK\t SELECT *  from MSTORI.dbo.MTMISE   where miseid = 12 "});
}

TEST_F(RegisterSettingsTest, CategoryAndRateTexts) {
    struct Case {
        const char* taxRFlg;
        const char* taxRitu;
        const char* taxRituR;
        std::u16string category;
        std::u16string rate;
        std::u16string reduced;
    } cases[] = {
        {"0", "8", "8", u"通常", u"8%", u"8%"},
        {"1", "10", "8", u"軽減税率", u"10%", u"8%"},
        {"2", "10", "8", u"インボイス", u"10%", u"8%"},
        {"5", "10", "8", u"5", u"10%", u"8%"},
        {"-3", "0", "0", u"-3", u"0%", u"0%"},
        {"NULL", "8", "NULL", u"通常", u"8%", u"0%"},
        {"''", "NULL", "8", u"通常", u"0%", u"8%"},
        {"'abc'", "8", "8", u"通常", u"8%", u"8%"},
    };
    for (const auto& c : cases) {
        store.Exec("MSTORI", "DELETE FROM MTMISE");
        store.AddMise(12, "'2019/10/01'", c.taxRFlg, c.taxRitu, c.taxRituR);
        const RegisterSettings s = Run();
        EXPECT_EQ(s.SSPanel7, c.category) << c.taxRFlg;
        EXPECT_EQ(s.SSPanel8, c.rate) << c.taxRitu;
        EXPECT_EQ(s.SSPanel9, c.reduced) << c.taxRituR;
    }
}

TEST_F(RegisterSettingsTest, NoRowLeavesPanelsEmptyAndDateAsItWas) {
    store.AddMise(13);
    SyoriDate = u"2000/01/01";
    const RegisterSettings s = Run();
    EXPECT_FALSE(s.found);
    EXPECT_EQ(captions, (Captions{{SettingsCell::TaxHandling, u""},
                                  {SettingsCell::StandardRate, u""},
                                  {SettingsCell::ReducedRate, u""}}));
    EXPECT_EQ(SyoriDate, u"2000/01/01");
    // The version texts are read all the same.
    EXPECT_EQ(ApliVersion, u"Version 2.16");
}

TEST_F(RegisterSettingsTest, NullOrUnreadableDateGivesEmptyText) {
    for (const char* date : {"NULL", "'not a date'"}) {
        store.Exec("MSTORI", "DELETE FROM MTMISE");
        store.AddMise(12, date);
        SyoriDate = u"2000/01/01";
        Run();
        EXPECT_EQ(SyoriDate, u"") << date;
    }
}

TEST_F(RegisterSettingsTest, MissingVersionFileOrKeyGivesEmptyTexts) {
    store.AddMise(12);
    drive.WriteProfile("TAWIN/TRVA.ini", "[CORVEL]\r\nMsTori=POS01\r\n");
    ApliVersion = u"old";
    ApliVDate = u"old";
    Run();
    EXPECT_EQ(ApliVersion, u"");
    EXPECT_EQ(ApliVDate, u"");
}

TEST_F(RegisterSettingsTest, FailingQueryRaisesBeforeAnyPanelIsTouched) {
    Close_CN(cn);
    store.Exec("MSTORI", "DROP TABLE MTMISE");
    cn = store.Connect();
    try {
        Run();
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrProviderInvalidObject) << e.what();
    }
    EXPECT_TRUE(captions.empty());
}

}  // namespace
}  // namespace rivo::tax
