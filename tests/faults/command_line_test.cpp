// rivo --check and rivo --change through the real program, in child
// processes on copies of the demo store (the fault tests' store: the demo
// store with more rows of MTMISE):
//   - --check lists the store and every start-up refusal as the window
//     gives it, with its exit status, starts no window system and leaves
//     every database file byte for byte as it was;
//   - --change issues exactly the statements the window issues for the same
//     answers and leaves the same store;
//   - a failing update is rolled back, ends with status 1 and is recorded;
//   - the report file's bytes; a report that cannot be written stops the
//     run before anything is read;
//   - bad usage: the usage text, status 2, nothing read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_modes.h"
#include "demo_store.h"
#include "faults/child_run.h"
#include "faults/fault_store.h"
#include "faults/store_snapshot.h"
#include "support/db/sqlite_file.h"

namespace rivo::test {
namespace {

#ifdef RIVO_GUI_BINARY

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kRunLimit = 60s;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of the server folder with its bytes.
std::map<std::string, std::string> ServerFiles(const FaultStore& store) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(store.ServerFolder())) {
        files[e.path().filename().string()] = ReadBytes(e.path().string());
    }
    return files;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class CommandLineRun : public ::testing::Test {
  protected:
    void SetUp() override {
        store.Fresh();
        fs::remove(store.TraceFile());
    }

    ChildOutcome Rivo(const std::vector<std::string>& args,
                      std::map<std::string, std::string> extra = {}) {
        // No window system may start: with the X11 platform and no display,
        // a Qt application object would end the process at once.
        extra.emplace("QT_QPA_PLATFORM", "xcb");
        extra.emplace("DISPLAY", "");
        extra.emplace("WAYLAND_DISPLAY", "");
        extra.emplace("XDG_RUNTIME_DIR", NoRuntimeDir());
        return RunChild(RIVO_GUI_BINARY, args, store.Env(extra), kRunLimit);
    }

    std::string NoRuntimeDir() const { return store.Path("no-runtime-dir"); }
    std::string Trace() const { return ReadBytes(store.TraceFile()); }

    FaultStore store;
};

TEST_F(CommandLineRun, CheckListsTheDemoStoreAndChangesNoByte) {
    const auto before = ServerFiles(store);
    const ChildOutcome run = Rivo({"--check"});
    ASSERT_EQ(run.status, 0) << run.Describe();
    EXPECT_EQ(run.err, "");
    for (const char* line : {
             "インストール: TRVA（プロファイルのフォルダ C:\\TAWIN\\）\n",
             "プロファイル: C:\\TAWIN\\TRVA.ini\n",
             "サーバー MSHONB: POS01\n",
             "店舗ID: 12\n",
             "本部: いいえ\n",
             "ホストのバージョン: Version 2.16（2019年09月06日）\n",
             "バージョン確認: 合格\n",
             "消費税取扱区分: 通常\n",
             "通常税率: 8%\n",
             "軽減税率: 8%\n",
             "レジ日付: 2019/10/01\n",
             "作業フォルダ: C:\\TRVAH\\TMP\n",
             "実行 軽減税率取扱=する 通常税率を１０％に=する: 変更します\n",
             "  文2: Update mstori.dbo.mtmise  set  TaxRFlg = 1  ,TaxRituR = 8  ,TaxRitu = 10  "
             ",DenTeseOkDate = '2019/10/01' , SaisyuKosinDate = '2019/10/01',  SaisyuKosinFlg = "
             "2  Where  SaisyuKosinDate <> '2019/10/01' and  SaisyuKosinFlg <> 9  and miseid = "
             "12 \n",
             "MTMISE列 SyoriDate: datetime サイズ 23 桁 3\n",
             "MTMISE列 TaxRitu: numeric サイズ 3 桁 0\n",
             "判定: 実行できます\n",
         }) {
        EXPECT_TRUE(Contains(run.out, line)) << line << "\n" << run.out;
    }
    EXPECT_EQ(ServerFiles(store), before);
    EXPECT_FALSE(Contains(Trace(), "BeginTrans"));
    EXPECT_FALSE(Contains(Trace(), "Update"));
    EXPECT_FALSE(fs::exists(NoRuntimeDir()));
}

struct RefusalCase {
    const char* name;
    std::function<void(const FaultStore&)> spoil;
    int status;
    std::vector<const char*> out;  // lines of standard output
    const char* err;               // part of standard error ("" for none)
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckRefusalTest : public CommandLineRun,
                         public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CheckRefusalTest, IsListedWithItsStatusAndChangesNoByte) {
    const RefusalCase& c = GetParam();
    if (c.spoil) c.spoil(store);
    const auto before = ServerFiles(store);
    const ChildOutcome run = Rivo({"--check"});
    EXPECT_EQ(run.status, c.status) << run.Describe();
    for (const char* line : c.out) {
        EXPECT_TRUE(Contains(run.out, line)) << line << "\n" << run.Describe();
    }
    if (*c.err == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_TRUE(Contains(run.err, c.err)) << run.Describe();
    }
    EXPECT_EQ(ServerFiles(store), before);
    EXPECT_FALSE(Contains(Trace(), "BeginTrans"));
}

void SetRegisterDate(const FaultStore& s, const char* date) {
    ExecSqliteFile(s.Path("MSSQL/POS01/MSTORI.db"),
                   std::string("UPDATE MTMISE SET SyoriDate = ") + date + " WHERE MiseID = 12");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckRefusalTest,
    ::testing::Values(
        RefusalCase{"noInstallation",
                    [](const FaultStore& s) {
                        fs::remove_all(s.Path("TRVAH"));
                        fs::remove_all(s.Path("TAWIN"));
                    },
                    3,
                    {"コルヴェルが見つかりません\n終了します\n", "インストール: 見つかりません\n",
                     "判定: 実行できません（コルヴェルが見つかりません　終了します）\n"},
                    ""},
        RefusalCase{"headquarters",
                    [](const FaultStore& s) {
                        ExecSqliteFile(s.Path("MSSQL/POS01/MSHONB.db"),
                                       "CREATE TABLE MHSCTB (MiseID SMALLINT)");
                    },
                    3,
                    {"本部では実行できません\n終了します\n", "店舗ID: 12\n", "本部: はい\n"},
                    ""},
        RefusalCase{"hostTooOld",
                    [](const FaultStore& s) {
                        demo::WriteProfile(
                            s.Path("TRVAH/VERSION.ini"),
                            {"[バージョン]", "VERSION=Version 2.15", "APLI=2019年09月06日"});
                    },
                    3,
                    {"ＭＯＲＶＡのバージョンアップを\n行って最新版にしてから実行してください\n",
                     "バージョン確認: 不合格\n", "通常税率: 8%\n"},
                    ""},
        RefusalCase{"noWorkFolder",
                    [](const FaultStore& s) { fs::remove_all(s.Path("TRVAH/TMP")); },
                    3,
                    {"作業フォルダ: 見つかりません\n",
                     "実行 軽減税率取扱=しない 通常税率を１０％に=しない: "
                     "変更しません（作業フォルダが見つかりません）\n",
                     "判定: 実行できません（作業フォルダが見つかりません）\n"},
                    ""},
        RefusalCase{"registerDateBeforeTheChange",
                    [](const FaultStore& s) { SetRegisterDate(s, "'2019/09/30'"); },
                    3,
                    {"通常税率１０％への変更: できません（レジ日付が2019/10/01より前）\n",
                     "実行 軽減税率取扱=する 通常税率を１０％に=しない: 変更します\n",
                     "実行 軽減税率取扱=する 通常税率を１０％に=する: "
                     "変更しません（レジ日付は2019年10月01日以降ではありません）\n"},
                    ""},
        RefusalCase{"noRegisterDate",
                    [](const FaultStore& s) { SetRegisterDate(s, "NULL"); },
                    3,
                    {"実行 軽減税率取扱=する 通常税率を１０％に=しない: "
                     "変更しません（レジ日付が取得できません　変更を中止しました）\n"},
                    ""},
        RefusalCase{"noStoreRow",
                    [](const FaultStore& s) {
                        ExecSqliteFile(s.Path("MSSQL/POS01/MSTORI.db"),
                                       "DELETE FROM MTMISE WHERE MiseID = 12");
                    },
                    3,
                    {"店舗データ: 見つかりません\n",
                     "判定: 実行できません（変更対象の店舗データがありません）\n"},
                    ""},
        RefusalCase{"runTimeError",
                    [](const FaultStore& s) {
                        ExecSqliteFile(s.Path("MSSQL/POS01/MSTORI.db"), "DROP TABLE MTMISE");
                    },
                    1,
                    {"店舗ID: 12\n"},
                    "実行時エラー '-2147217865 (80040e37)':"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(CommandLineRun, SecondInstanceEndsWithStatus3BeforeAnyWindowSystemAndReadsNothing) {
    const std::string lock = store.Env().at("RIVO_LOCK_FILE");
    const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string report = store.Path("r.csv");
    for (const auto& args :
         {std::vector<std::string>{"--check", "--report", report},
          std::vector<std::string>{"--change", "--reduced=yes", "--standard10=yes"}}) {
        const ChildOutcome run = Rivo(args);
        EXPECT_EQ(run.status, 3) << run.Describe();
        EXPECT_TRUE(Contains(run.err, "既に実行中です")) << run.Describe();
        EXPECT_EQ(run.out, "");
    }
    // The window too ends before any window system starts (here one would
    // end the process: no display).
    const ChildOutcome window = Rivo({});
    EXPECT_EQ(window.status, 3) << window.Describe();
    EXPECT_EQ(window.err, "");
    close(fd);
    EXPECT_FALSE(fs::exists(store.TraceFile()));
    EXPECT_FALSE(fs::exists(report));
    EXPECT_FALSE(fs::exists(NoRuntimeDir()));
}

TEST_F(CommandLineRun, ChangeIssuesTheWindowsStatementsForEveryAnswerPair) {
    for (const char* options : {"00", "01", "10", "11"}) {
        SCOPED_TRACE(options);
        store.Fresh();
        fs::remove(store.TraceFile());
        const ChildOutcome window = RunChild(
            ExecutePathChild(), {}, store.Env({{"RIVO_TEST_OPTIONS", options}}), kRunLimit);
        ASSERT_EQ(window.status, 0) << window.Describe();
        const std::string windowTrace = Trace();
        const ServerSnapshot windowStore = SnapshotServer(store.ServerFolder());

        store.Fresh();
        fs::remove(store.TraceFile());
        const std::string reduced = options[0] == '1' ? "yes" : "no";
        const std::string standard10 = options[1] == '1' ? "yes" : "no";
        const ChildOutcome run =
            Rivo({"--change", "--reduced=" + reduced, "--standard10=" + standard10});
        ASSERT_EQ(run.status, 0) << run.Describe();
        EXPECT_EQ(run.out, "変更開始しますか？ はい\n終了しました\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Trace(), windowTrace);
        EXPECT_TRUE(Contains(windowTrace, "CommitTrans"));
        EXPECT_EQ(SnapshotDifference(windowStore, SnapshotServer(store.ServerFolder())), "");
    }
}

TEST_F(CommandLineRun, ChangeThatStopsBeforeWritingEndsWithStatus3) {
    fs::remove_all(store.Path("TRVAH/TMP"));
    const auto before = ServerFiles(store);
    ChildOutcome run = Rivo({"--change", "--reduced=no", "--standard10=no"});
    EXPECT_EQ(run.status, 3) << run.Describe();
    EXPECT_EQ(run.out,
              "変更開始しますか？ はい\n作業フォルダが見つかりません\n変更を中止しました\n");
    EXPECT_EQ(ServerFiles(store), before);

    store.Fresh();
    SetRegisterDate(store, "'2019/09/30'");
    run = Rivo({"--change", "--reduced=no", "--standard10=yes"});
    EXPECT_EQ(run.status, 3) << run.Describe();
    EXPECT_EQ(run.out, "変更開始しますか？ はい\nレジ日付は2019年10月01日以降ではありません\n");
    EXPECT_FALSE(Contains(Trace(), "BeginTrans"));
}

std::vector<std::string> ReportLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    EXPECT_EQ(start, bytes.size()) << "the file ends in the middle of a line";
    return lines;
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

TEST_F(CommandLineRun, FailingUpdateIsRolledBackEndsWithStatus1AndIsRecorded) {
    // The server refuses the second statement after the first has written.
    ExecSqliteFile(store.Path("MSSQL/POS01/MSTORI.db"),
                   "CREATE TRIGGER refuse BEFORE UPDATE OF SaisyuKosinFlg ON MTMISE"
                   " WHEN NEW.SaisyuKosinFlg = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const ServerSnapshot before = SnapshotServer(store.ServerFolder());
    const std::string report = store.Path("r.csv");
    const ChildOutcome run =
        Rivo({"--change", "--reduced=yes", "--standard10=yes", "--report", report});
    EXPECT_EQ(run.status, 1) << run.Describe();
    EXPECT_EQ(run.err, "実行時エラー '-2147217900 (80040e14)':\r\n\r\nrefused\n");
    EXPECT_EQ(run.out, "変更開始しますか？ はい\n");
    EXPECT_EQ(SnapshotDifference(before, SnapshotServer(store.ServerFolder())), "");
    EXPECT_TRUE(Contains(Trace(), "RollbackTrans"));
    EXPECT_FALSE(Contains(Trace(), "CommitTrans"));
    const std::vector<std::string> lines = ReportLines(ReadBytes(report));
    ASSERT_EQ(lines.size(), 4u);  // the header, and the record's field of three lines
    EXPECT_TRUE(
        lines[1].ends_with(",12,change,0,8,8,yes,yes,0,8,8,\"実行時エラー "
                           "'-2147217900 (80040e14)':"))
        << lines[1];
    EXPECT_EQ(lines[3], "refused\",1");
}

TEST_F(CommandLineRun, ReportHoldsTheHeaderOnceAndOneRecordPerRun) {
    const std::string report = store.Path("r.csv");
    ChildOutcome run = Rivo({"--change", "--reduced=yes", "--standard10=yes", "--report", report});
    ASSERT_EQ(run.status, 0) << run.Describe();
    EXPECT_EQ(QuerySqliteFile(store.Path("MSSQL/POS01/MSTORI.db"),
                              "SELECT TaxRFlg || ' ' || TaxRitu || ' ' || TaxRituR || ' ' ||"
                              " SaisyuKosinDate || ' ' || SaisyuKosinFlg FROM MTMISE"
                              " WHERE MiseID = 12 AND SaisyuKosinFlg = 2"),
              "1 10 8 2019/10/01 2");
    run = Rivo({"--check", "--report=" + report});
    ASSERT_EQ(run.status, 0) << run.Describe();

    const std::string bytes = ReadBytes(report);
    ASSERT_EQ(bytes.rfind(ReportHeader(), 0), 0u);
    EXPECT_EQ(bytes.find("\xEF\xBB\xBF", 3), std::string::npos);
    const std::vector<std::string> lines = ReportLines(bytes.substr(3));
    ASSERT_EQ(lines.size(), 3u);
    const std::string stamp = R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d,)";
    EXPECT_TRUE(std::regex_match(
        lines[1],
        std::regex(stamp + HostName() + ",12,change,0,8,8,yes,yes,1,10,8,終了しました,0")))
        << lines[1];
    EXPECT_TRUE(std::regex_match(
        lines[2], std::regex(stamp + HostName() + ",12,check,1,10,8,,,,,,実行できます,0")))
        << lines[2];
}

TEST_F(CommandLineRun, ReportThatCannotBeWrittenStopsTheRunBeforeAnythingIsRead) {
    fs::create_directories(store.Path("a folder"));
    for (const std::string& report : {store.Path("no such folder/r.csv"), store.Path("a folder")}) {
        const ChildOutcome run =
            Rivo({"--change", "--reduced=yes", "--standard10=yes", "--report", report});
        EXPECT_EQ(run.status, 1) << run.Describe();
        EXPECT_TRUE(Contains(run.err, "記録ファイルに書き込めません")) << run.Describe();
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists(store.TraceFile()));
    }
}

TEST_F(CommandLineRun, ReaderThatWentAwayDoesNotStopTheRecordOfTheChange) {
    // Standard output is a pipe whose reader has gone: every line written
    // fails (EPIPE), and the run still ends as the store says, recorded.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    const std::string report = store.Path("r.csv");
    std::vector<std::string> args = {RIVO_GUI_BINARY,    "--change", "--reduced=yes",
                                     "--standard10=yes", "--report", report};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : store.Env()) envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(ReadBytes(report).ends_with(",12,change,0,8,8,yes,yes,1,10,8,終了しました,0\r\n"));
}

TEST_F(CommandLineRun, BadUsageShowsTheUsageAndReadsNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"--check", "--change"},
        {"--change", "--reduced=yes"},
        {"--change", "--reduced=maybe", "--standard10=yes"},
        {"--check", "--check"},
        {"--report", "r.csv"},
        {"/check"},
        {"-platform", "offscreen"},
    };
    for (const auto& args : cases) {
        const ChildOutcome run = Rivo(args);
        EXPECT_EQ(run.status, 2) << run.Describe();
        EXPECT_EQ(run.err.rfind("使い方:\n", 0), 0u) << run.Describe();
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(store.TraceFile()));
    EXPECT_FALSE(fs::exists(store.Path("r.csv")));
}

#endif  // RIVO_GUI_BINARY

}  // namespace
}  // namespace rivo::test
