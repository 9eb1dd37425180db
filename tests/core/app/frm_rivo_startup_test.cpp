// The window's start-up: the refusals and their exit statuses, the closing
// of the shared connection on every way out, the current register settings
// in the panels, the host version gate and the centring.
#include <gtest/gtest.h>

#include "config/globals.h"
#include "platform/error_output.h"
#include "support/platform/stderr_text.h"
#include "support/window/window_fixture.h"
#include "tax/tax_globals.h"
#include "util/text.h"

namespace rivo::test {
namespace {

using Startup = WindowTest;

const ControlId kPanel7 = ctl::SSPanel7;
const ControlId kPanel8 = ctl::SSPanel8;
const ControlId kPanel9 = ctl::SSPanel9;

TEST_F(Startup, SecondInstanceEndsSilentlyTouchingNothing) {
    Install();
    shell.prevInstance = true;
    EXPECT_EQ(Load(), kExitRefused);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(form->MainCn, nullptr);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(shell.unloadCount, 0);
}

TEST_F(Startup, NoInstallationIsReportedBeforeAnyWindowOrConnection) {
    EXPECT_EQ(Load(), kExitRefused);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, u"コルヴェルが見つかりません\r\n終了します");
    EXPECT_EQ(shell.messages[0].title, u"軽減税率使用区分変更");
    EXPECT_EQ(shell.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(shell.messages[0].icon, MsgIcon::None);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(form->MainCn, nullptr);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(Startup, HeadquartersWithAnEmptySettingsTableIsRefusedAndTheConnectionClosed) {
    Install();
    store.AddMise(12);
    store.AddHeadquarters();
    EXPECT_EQ(Load(), kExitRefused);
    EXPECT_EQ(Messages(), std::vector<std::string>{"本部では実行できません\r\n終了します"});
    EXPECT_EQ(form->HonbuFlg, kTrue);
    EXPECT_EQ(form->MainCn, nullptr);
    EXPECT_TRUE(form->Unloaded());
    EXPECT_EQ(shell.unloadCount, 1);
    // The store row was never read.
    for (const std::string& line : Trace()) EXPECT_EQ(line.find("MTMISE"), std::string::npos);
}

TEST_F(Startup, HeadquartersDatabaseWithoutItsTableCountsAsAStore) {
    Install();
    store.AddMise(12);
    store.Exec("MSHONB", "CREATE TABLE Other (X INTEGER);");
    EXPECT_EQ(Load(), std::nullopt) << testing::PrintToString(Messages());
    EXPECT_EQ(form->HonbuFlg, kFalse);
    EXPECT_TRUE(shell.messages.empty());
    form->RunUnload();
}

TEST_F(Startup, NormalStartShowsTheStoreAndLeavesBothChoicesOpen) {
    Install();
    store.AddMise(12, "'2019/10/01 13:45:00'", "1", "10", "8");
    store.AddMise(13, "'2018/01/01'", "2", "5", "5");
    TaxOption.ReducedRate = 0;
    TenTaxFlg = 0;
    EXPECT_EQ(Load(), std::nullopt) << testing::PrintToString(Messages());
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(form->HonbuFlg, kFalse);
    ASSERT_NE(form->MainCn, nullptr);
    EXPECT_EQ(form->MainCn->State(), ado::adStateOpen);

    EXPECT_EQ(form->State(kPanel7).caption, u"軽減税率");
    EXPECT_EQ(form->State(kPanel8).caption, u"10%");
    EXPECT_EQ(form->State(kPanel9).caption, u"8%");
    EXPECT_EQ(view.captions[kPanel7], u"軽減税率");
    EXPECT_EQ(SyoriDate, u"2019/10/01");
    EXPECT_EQ(ApliVersion, u"Version 2.16");
    EXPECT_EQ(ApliVDate, u"2019年09月06日");

    EXPECT_EQ(TaxOption.ReducedRate, -1);
    EXPECT_EQ(TaxOption.StandardRate10, -1);
    EXPECT_EQ(TenTaxFlg, -1);
    EXPECT_FALSE(form->State(ctl::SSCommand4).enabled);

    EXPECT_EQ(form->State(ctl::Label1[2]).caption,
              u"注意）軽減税率の対象商品は、「店販登録」で軽減税率\r\n"
              u"　　　対象区分の変更を忘れずに行って下さい！");
    EXPECT_EQ((view.backColors[ctl::Label5]), Rgb(0, 134, 189));

    // Closing the window through the window system closes the connection.
    EXPECT_TRUE(form->RunUnload());
    EXPECT_EQ(form->MainCn, nullptr);
}

TEST_F(Startup, ExitButtonEndsNormallyAndClosesTheConnection) {
    Install();
    store.AddMise(12);
    ASSERT_EQ(Load(), std::nullopt);
    EXPECT_EQ(Click(ctl::SSCommand5), kExitNormal);
    EXPECT_EQ(form->MainCn, nullptr);
    EXPECT_EQ(shell.unloadCount, 1);
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(Startup, PanelsShowEachTaxHandlingClass) {
    struct Case {
        const char* taxRFlg;
        const char* taxRitu;
        const char* taxRituR;
        std::u16string panel7, panel8, panel9;
    };
    const Case cases[] = {
        {"0", "8", "NULL", u"通常", u"8%", u"0%"},
        {"1", "10", "8", u"軽減税率", u"10%", u"8%"},
        {"2", "10", "8", u"インボイス", u"10%", u"8%"},
        {"5", "10", "8", u"5", u"10%", u"8%"},
        {"NULL", "10", "8", u"通常", u"10%", u"8%"},
        {"'abc'", "10", "8", u"通常", u"10%", u"8%"},
    };
    store.UseAsServer();
    MiseID = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taxRFlg);
        store.Exec("MSTORI", "DELETE FROM MTMISE");
        store.AddMise(12, "'2019/10/01'", c.taxRFlg, c.taxRitu, c.taxRituR);
        frm_RIVO window(view, shell);
        ASSERT_EQ(window.L_Start_CN(window.MainCn), kFalse);
        window.Get_Mise();
        EXPECT_EQ(window.State(kPanel7).caption, c.panel7);
        EXPECT_EQ(window.State(kPanel8).caption, c.panel8);
        EXPECT_EQ(window.State(kPanel9).caption, c.panel9);
        window.L_End_CN(window.MainCn);
    }
}

TEST_F(Startup, MissingStoreRowLeavesPanelsAndDateEmpty) {
    Install();
    store.AddMise(13);
    ASSERT_EQ(Load(), std::nullopt);
    EXPECT_EQ(form->State(kPanel7).caption, u"");
    EXPECT_EQ(form->State(kPanel8).caption, u"");
    EXPECT_EQ(form->State(kPanel9).caption, u"");
    EXPECT_EQ(SyoriDate, u"");
    EXPECT_EQ(ApliVersion, u"Version 2.16");
}

TEST_F(Startup, UnopenedConnectionIsReportedAsARuntimeErrorAndEndsWithStatusOne) {
    Install();
    store.AddMise(12);
    store.DropLoginTable();
    // A login table that refuses the fixed login: the open fails, the
    // headquarters check absorbs that, and the store query reports it.
    store.Exec("master", "CREATE TABLE syslogins (name VARCHAR(128), password VARCHAR(128));");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load(), kExitRuntimeError);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(test::WithoutCr(err),
              test::WithoutCr(platform::ErrorReportBytes(shell.messages[0].text)));
    EXPECT_EQ(shell.messages[0].text.rfind(u"実行時エラー '", 0), 0u) << Messages()[0];
    EXPECT_EQ(shell.messages[0].title, u"軽減税率使用区分変更");
    EXPECT_EQ(form->HonbuFlg, kFalse);
    EXPECT_EQ(form->MainCn, nullptr);
    EXPECT_EQ(shell.unloadCount, 1);
}

TEST(VersionGate, ComparesTextsCodeUnitByCodeUnit) {
    struct Case {
        std::u16string version;
        std::u16string date;
        bool tooOld;
    };
    const Case cases[] = {
        {u"Version 2.16", u"2019年09月06日", false},
        {u"Version 2.2", u"2019年09月06日", false},
        {u"Version 2.15", u"2019年09月06日", true},
        {u"Version 3.00", u"2020年01月01日", false},
        {u"Version 1.16", u"2019年09月06日", false},
        {u"Version 1.16", u"2019年09月05日", true},
        {u"Version 1.15", u"2019年12月01日", true},
        {u"Version 1.2", u"2019年09月06日", false},
        {u"Version 2.16 build 7", u"2019年09月06日", false},
        {u"", u"2019年09月06日", true},
        {u"Version 2.16", u"", true},
        {u"version 2.16", u"2019年09月06日", false},
        {u"Version 10", u"2019年09月06日", false},  // "Version 1" line, "0" after "."
        {u"Version 1.1", u"2019年09月06日", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frm_RIVO::VersionTooOld(c.version, c.date), c.tooOld)
            << ToUtf8(c.version) << " / " << ToUtf8(c.date);
    }
}

// Servers missing from the installation profile are complained about in a
// box of their own, titled "Common"; the start-up goes on and the store
// query on the connection that could not open is the run-time error.
TEST_F(Startup, MissingServersAreComplainedAboutInABoxOfTheirOwn) {
    Install();
    store.AddMise(12);
    drive.WriteProfile("TAWIN/TRVA.ini", "[CORVEL]\r\nMsTori=" + store.Server() +
                                             "\r\nMiseID=12\r\nVDATE=C:\\TRVAH\\VERSION.ini\r\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load(), kExitRuntimeError);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_EQ(shell.messages[0].text,
              u"TRVA.ini Msjshoの設定が違います \r\nTRVA.ini Mskyakの設定が違います \r\n"
              u"TRVA.ini Msuriaの設定が違います \r\nTRVA.ini Msloclの設定が違います \r\n"
              u"TRVA.ini Mshonbの設定が違います \r\n");
    EXPECT_EQ(shell.messages[0].title, u"Common");
    EXPECT_EQ(shell.messages[0].buttons, MsgButtons::OK);
    EXPECT_EQ(shell.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(shell.messages[1].text.rfind(u"実行時エラー '", 0), 0u) << Messages()[1];
}

TEST_F(Startup, TooOldHostIsRefusedAfterTheSettingsAreShown) {
    struct Case {
        const char* version;
        const char* date;
        bool refused;
    };
    const Case cases[] = {
        {"Version 2.2", "2019年09月06日", false},
        {"Version 2.15", "2019年09月06日", true},
        {"Version 1.16", "2019年09月06日", false},
        {"Version 1.16", "2019年09月05日", true},
        {"", "2019年09月06日", true},
        {"Version 2.16", "", true},
    };
    Install();
    store.AddMise(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.date);
        Install(c.version, c.date);
        ScriptedShell caseShell;
        FakeView caseView;
        frm_RIVO window(caseView, caseShell);
        std::optional<int> status;
        try {
            window.RunLoad();
        } catch (const ProcessExit& e) {
            status = e.status;
        }
        if (c.refused) {
            EXPECT_EQ(status, kExitRefused);
            ASSERT_EQ(caseShell.messages.size(), 1u);
            EXPECT_EQ(caseShell.messages[0].text,
                      u"ＭＯＲＶＡのバージョンアップを\r\n行って最新版にしてから実行してください");
            EXPECT_EQ(window.MainCn, nullptr);
            EXPECT_EQ(caseShell.unloadCount, 1);
        } else {
            EXPECT_EQ(status, std::nullopt);
            EXPECT_TRUE(caseShell.messages.empty());
            window.RunUnload();
        }
        // The panels were filled before the gate either way.
        EXPECT_EQ(window.State(kPanel7).caption, u"通常");
    }
}

TEST_F(Startup, WindowIsCentredAndANegativePositionIsApplied) {
    Install();
    store.AddMise(12);
    view.screenWidth = 28800.0f;
    view.screenHeight = 16201.0f;
    view.width = 12000.0f;
    view.height = 8790.0f;
    ASSERT_EQ(Load(), std::nullopt);
    EXPECT_FLOAT_EQ(view.left, 8400.0f);
    EXPECT_FLOAT_EQ(view.top, 3705.5f);
    // Left is set before top.
    auto positions = view.CallsOf(ViewCall::Op::Left);
    ASSERT_EQ(positions.size(), 1u);
    size_t leftAt = 0, topAt = 0;
    for (size_t i = 0; i < view.calls.size(); ++i) {
        if (view.calls[i].op == ViewCall::Op::Left) leftAt = i;
        if (view.calls[i].op == ViewCall::Op::Top) topAt = i;
    }
    EXPECT_LT(leftAt, topAt);
    form->RunUnload();

    FakeView small;
    small.screenWidth = 9600.0f;
    small.screenHeight = 7201.0f;
    ScriptedShell smallShell;
    frm_RIVO window(small, smallShell);
    window.RunLoad();
    EXPECT_FLOAT_EQ(small.left, -1200.0f);
    EXPECT_FLOAT_EQ(small.top, -794.5f);
    window.RunUnload();
}

}  // namespace
}  // namespace rivo::test
