// The whole program on the real Qt window, from start-up to the end of its
// process: in a child process (the end of the process really ends it), on
// a demo store, with the message boxes answered in advance and the clicks
// made on the real widgets. The parent checks the exit status and what the
// store's database holds afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/shell.h"
#include "demo_store.h"
#include "platform/single_instance.h"
#include "qt/child_process.h"
#include "store_schema.h"
#include "support/db/mssql_script.h"
#include "support/db/mssql_store_script.h"
#include "support/db/odbc_setup.h"
#include "support/db/sqlite_file.h"
#include "support/platform/drive_c.h"
#include "support/platform/scoped_env.h"
#include "ui/qt/qt_app.h"
#include "ui/qt/qt_shell.h"
#include "ui/qt/qt_window.h"

namespace rivo::qt::test {
namespace {

// Exit statuses of a child whose scenario went wrong before the end.
constexpr int kNotEnabled = 20;
constexpr int kNotEnded = 21;

void ClickControl(QtWindow& window, const ControlId& id) {
    QWidget* w = window.Control(id);
    if (!w) std::_Exit(kNotEnded);
    QTest::mouseClick(w, Qt::LeftButton);
}

// Both choices "する", then 実行, answered Yes, then 終了しました.
const ChildScenario kChangeBothYes("change-both-yes", [](QApplication& app) {
    QtShell::SetNextAnswer(MsgAnswer::Yes);
    QtShell::SetNextAnswer(MsgAnswer::OK);
    return RunProgram(app, [](QtWindow& window) {
        ClickControl(window, ctl::SSCommand2[1]);
        ClickControl(window, ctl::SSCommand3[1]);
        if (!window.Control(ctl::SSCommand4)->isEnabled()) std::_Exit(kNotEnabled);
        ClickControl(window, ctl::SSCommand4);  // ends the process
        std::_Exit(kNotEnded);
    });
});

// The user closes the window through the window system.
const ChildScenario kCloseWindow("close-window", [](QApplication& app) {
    return RunProgram(app, [](QtWindow& window) { window.close(); });
});

// The exit button.
const ChildScenario kExitButton("exit-button", [](QApplication& app) {
    return RunProgram(app, [](QtWindow& window) {
        ClickControl(window, ctl::SSCommand5);  // ends the process
        std::_Exit(kNotEnded);
    });
});

struct StoreRow {
    int taxRFlg = -100;
    int taxRituR = -100;
    int taxRitu = -100;
    std::string denTeseOkDate;
    std::string saisyuKosinDate;
    int saisyuKosinFlg = -100;
};

StoreRow ReadStoreRow(const std::string& root) {
    StoreRow row;
    sqlite3* db = nullptr;
    const std::string path = root + "/MSSQL/POS01/MSTORI.db";
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT TaxRFlg, TaxRituR, TaxRitu, DenTeseOkDate, "
                                 "SaisyuKosinDate, SaisyuKosinFlg FROM MTMISE WHERE MiseID = 12",
                                 -1, &st, nullptr),
              SQLITE_OK);
    if (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [st](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("NULL");
        };
        row = {sqlite3_column_int(st, 0),
               sqlite3_column_int(st, 1),
               sqlite3_column_int(st, 2),
               text(3),
               text(4),
               sqlite3_column_int(st, 5)};
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return row;
}

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { demo::MakeDemoStore(drive_.Root()); }
    int Run(const std::string& scenario) {
        return RunInChild(scenario, {{"RIVO_DRIVE_C", drive_.Root()}, {"RIVO_LOCK_FILE", Lock()}},
                          StderrFile());
    }
    // What the child wrote to standard error (a hidden name on its drive C).
    std::string StderrFile() const { return drive_.Root() + "/.stderr"; }
    std::string Stderr() const {
        std::ifstream in(StderrFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A lock of this test's own (a hidden name on its drive C), so tests
    // running side by side are not each other's previous instance.
    std::string Lock() const { return drive_.Root() + "/.rivo.lock"; }
    void ExpectUnchanged() {
        const StoreRow row = ReadStoreRow(drive_.Root());
        EXPECT_EQ(row.taxRFlg, 0);
        EXPECT_EQ(row.taxRituR, 8);
        EXPECT_EQ(row.taxRitu, 8);
        EXPECT_EQ(row.denTeseOkDate, "NULL");
        EXPECT_EQ(row.saisyuKosinDate, "2019/09/30");
        EXPECT_EQ(row.saisyuKosinFlg, 0);
    }

    rivo::test::TempDriveC drive_;
};

TEST_F(EndToEnd, BothChoicesYesWriteTheNewTaxSettingsAndEndNormally) {
    ExpectUnchanged();
    EXPECT_EQ(Run("change-both-yes"), kExitNormal);
    const StoreRow row = ReadStoreRow(drive_.Root());
    EXPECT_EQ(row.taxRFlg, 1);
    EXPECT_EQ(row.taxRituR, 8);
    EXPECT_EQ(row.taxRitu, 10);
    EXPECT_EQ(row.denTeseOkDate, "2019/10/01");
    EXPECT_EQ(row.saisyuKosinDate, "2019/10/01");
    EXPECT_EQ(row.saisyuKosinFlg, 2);
}

TEST_F(EndToEnd, ClosingTheWindowOrTheExitButtonEndNormallyWithNothingChanged) {
    EXPECT_EQ(Run("close-window"), kExitNormal);
    ExpectUnchanged();
    EXPECT_EQ(Run("exit-button"), kExitNormal);
    ExpectUnchanged();
}

TEST_F(EndToEnd, SecondInstanceEndsSilentlyWithStatusThree) {
    const std::string lock = Lock();
    int status = -1;
    {
        rivo::test::ScopedEnv env("RIVO_LOCK_FILE", lock.c_str());
        ASSERT_TRUE(platform::AcquireSingleInstance());
        status = Run("change-both-yes");
        platform::ReleaseSingleInstance();
    }
    EXPECT_EQ(status, kExitRefused);
    ExpectUnchanged();
}

// The store's databases on SQL Server: the same program reaches them through
// ODBC with the SQL Server test driver, and the change is committed there.
TEST_F(EndToEnd, OnSqlServerThroughOdbcTheChangeIsCommitted) {
    if (rivo::test::MssqlTestDriver().empty()) {
        GTEST_SKIP() << "the SQL Server test driver is not built";
    }
    rivo::test::TempOdbcFolder folder;
    rivo::test::WriteOdbcInstFolder(folder.Root());
    const std::string script = folder.Path("server.script");
    rivo::test::MssqlStoreScript().Write(script);
    std::map<std::string, std::string> env{{"RIVO_DRIVE_C", drive_.Root()},
                                           {"RIVO_LOCK_FILE", Lock()}};
    for (const std::string& entry : rivo::test::MssqlChildEnvironment(folder.Root(), script)) {
        const size_t eq = entry.find('=');
        env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    EXPECT_EQ(RunInChild("change-both-yes", env, StderrFile()), kExitNormal) << Stderr();
    const auto events = rivo::test::MssqlLogEvents(script);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ENDTRAN COMMIT OK"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         "EXEC " + rivo::test::StoreMasterUpdate2(true, true)),
              1);
    ExpectUnchanged();  // the demo store's own files were not used
}

// Start-up refusals and a run-time error reaching the top: each ends the
// process with its status and changes nothing. The message box of each is
// answered in advance by the scenario.
TEST_F(EndToEnd, StartUpRefusalsAndErrorsEndWithTheirStatus) {
    struct Case {
        const char* what;
        std::function<void(const rivo::test::TempDriveC&)> spoil;
        int status;
        const char* report;  // the run-time error report on standard error
    };
    const std::vector<Case> cases{
        {"no installation",
         [](const auto& drive) { std::filesystem::remove_all(drive.Path("TRVAH")); }, kExitRefused,
         ""},
        {"headquarters",
         [](const auto& drive) {
             rivo::test::ExecSqliteFile(drive.Path("MSSQL/POS01/MSHONB.db"),
                                        store_schema::kMshonbTables);
         },
         kExitRefused, ""},
        {"host too old",
         [](const auto& drive) {
             drive.WriteProfile("TRVAH/VERSION.ini",
                                "[バージョン]\r\nVERSION=Version 2.15\r\nAPLI=2019年09月06日\r\n");
         },
         kExitRefused, ""},
        {"store master missing",
         [](const auto& drive) {
             rivo::test::ExecSqliteFile(drive.Path("MSSQL/POS01/MSTORI.db"), "DROP TABLE MTMISE");
         },
         kExitRuntimeError, "実行時エラー '-2147217865 (80040e37)':"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demo::MakeDemoStore(drive_.Root());
        c.spoil(drive_);
        EXPECT_EQ(Run("answer-ok"), c.status);
        if (c.status == kExitRuntimeError) {
            EXPECT_NE(Stderr().find(c.report), std::string::npos) << Stderr();
        } else {
            EXPECT_EQ(Stderr().find("実行時エラー"), std::string::npos) << Stderr();
            ExpectUnchanged();
        }
    }
}

const ChildScenario kAnswerOk("answer-ok", [](QApplication& app) {
    for (int i = 0; i < 4; ++i) QtShell::SetNextAnswer(MsgAnswer::OK);
    return RunProgram(app);
});

}  // namespace
}  // namespace rivo::qt::test
