// The command line (modes, answers, bad usage, Windows' own splitting and
// "/" options), the report's CSV record, and the field descriptions that
// --check lists for MTMISE, from both providers.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/command_modes.h"
#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "db/connection_control.h"
#include "platform/program_arguments.h"
#include "support/db/described_fields.h"
#include "support/db/store_fixture.h"
#include "support/platform/drive_c.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo {
namespace {

struct UsageCase {
    const char* name;
    std::vector<const char*> args;
    bool slash;
    // nullopt: bad usage. Otherwise the mode, the answers and the report.
    std::optional<RunMode> mode;
    int16_t reduced = -1;
    int16_t standard10 = -1;
    const char* report = nullptr;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineTest, IsReadOrRefusedAsBadUsage) {
    const UsageCase& c = GetParam();
    std::vector<std::u16string> args;
    for (const char* a : c.args) args.push_back(FromUtf8(a));
    const std::optional<CommandLine> cl = ParseCommandLine(args, c.slash);
    ASSERT_EQ(cl.has_value(), c.mode.has_value());
    if (!cl) return;
    EXPECT_EQ(cl->mode, *c.mode);
    EXPECT_EQ(cl->reducedRate, c.reduced);
    EXPECT_EQ(cl->standardRate10, c.standard10);
    EXPECT_EQ(cl->report.has_value(), c.report != nullptr);
    if (c.report) {
        EXPECT_EQ(ToUtf8(*cl->report), c.report);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        UsageCase{"check", {"--check"}, false, RunMode::Check},
        UsageCase{"checkWithReport",
                  {"--check", "--report", "r.csv"},
                  false,
                  RunMode::Check,
                  -1,
                  -1,
                  "r.csv"},
        UsageCase{"reportFirstWithEquals",
                  {"--report=店舗 記録.csv", "--check"},
                  false,
                  RunMode::Check,
                  -1,
                  -1,
                  "店舗 記録.csv"},
        UsageCase{"changeYesNo",
                  {"--change", "--reduced=yes", "--standard10=no"},
                  false,
                  RunMode::Change,
                  1,
                  0},
        UsageCase{"changeAnswersFirst",
                  {"--standard10=yes", "--reduced=no", "--change"},
                  false,
                  RunMode::Change,
                  0,
                  1},
        UsageCase{"slashOnWindows",
                  {"/CHANGE", "/reduced=YES", "/Standard10=no", "/report", "x"},
                  true,
                  RunMode::Change,
                  1,
                  0,
                  "x"},
        UsageCase{"dashesOnWindowsToo", {"--check"}, true, RunMode::Check},
        UsageCase{"slashOffWindows", {"/check"}, false, std::nullopt},
        UsageCase{"upperCaseOffWindows", {"--CHECK"}, false, std::nullopt},
        UsageCase{"noMode", {"--report", "r.csv"}, false, std::nullopt},
        UsageCase{"bothModes",
                  {"--check", "--change", "--reduced=yes", "--standard10=yes"},
                  false,
                  std::nullopt},
        UsageCase{"checkTwice", {"--check", "--check"}, false, std::nullopt},
        UsageCase{"answerTwice",
                  {"--change", "--reduced=yes", "--reduced=yes", "--standard10=no"},
                  false,
                  std::nullopt},
        UsageCase{"missingAnswer", {"--change", "--reduced=yes"}, false, std::nullopt},
        UsageCase{"misspeltAnswer",
                  {"--change", "--reduced=yse", "--standard10=no"},
                  false,
                  std::nullopt},
        UsageCase{"answerWithoutValue",
                  {"--change", "--reduced", "--standard10=no"},
                  false,
                  std::nullopt},
        UsageCase{"answersWithCheck", {"--check", "--reduced=yes"}, false, std::nullopt},
        UsageCase{"unknownOption", {"--check", "--force"}, false, std::nullopt},
        UsageCase{"plainWord", {"check"}, false, std::nullopt},
        UsageCase{"valueOnMode", {"--check=yes"}, false, std::nullopt},
        UsageCase{"reportWithoutFile", {"--check", "--report"}, false, std::nullopt},
        UsageCase{"reportEmpty", {"--check", "--report="}, false, std::nullopt},
        UsageCase{
            "reportTwice", {"--check", "--report", "a", "--report", "b"}, false, std::nullopt}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, UsageTextNamesBothModesAndTheExitStatuses) {
    const std::string usage = ToUtf8(UsageText(false));
    EXPECT_EQ(usage.rfind("使い方:", 0), 0u);
    EXPECT_NE(usage.find("rivo --check"), std::string::npos);
    EXPECT_NE(usage.find("--reduced=yes|no --standard10=yes|no"), std::string::npos);
    EXPECT_EQ(usage.find("/check"), std::string::npos);
    EXPECT_NE(ToUtf8(UsageText(true)).find("/check"), std::string::npos);
}

TEST(CommandLine, WindowsCommandLineSplitsAsTheCRuntimeDoes) {
    struct Case {
        const char* line;
        std::vector<const char*> args;
    } cases[] = {
        {R"(rivo.exe)", {}},
        {R"("C:\Program Files\rivo\rivo.exe" /check)", {"/check"}},
        {R"(C:\rivo\rivo.exe  /change	/reduced=yes  )", {"/change", "/reduced=yes"}},
        {R"(rivo /report "C:\店舗 記録\r.csv")", {"/report", R"(C:\店舗 記録\r.csv)"}},
        {R"(rivo /report="C:\a b\")", {"/report=C:\\a b\""}},
        {R"(rivo a\\"b c" d)", {R"(a\b c)", "d"}},
        {R"(rivo a\\\"b c)", {R"(a\"b)", "c"}},
        {R"(rivo a\b\\c "")", {R"(a\b\\c)", ""}},
        {R"(rivo "a""b")", {R"(a"b)"}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> expected;
        for (const char* a : c.args) expected.push_back(FromUtf8(a));
        EXPECT_EQ(platform::SplitWindowsCommandLine(FromUtf8(c.line)), expected) << c.line;
    }
}

TEST(CommandLine, ReportRecordIsOneCsvLineWithItsFieldsQuotedWhereNeeded) {
    EXPECT_EQ(CsvField(u"通常"), u"通常");
    EXPECT_EQ(CsvField(u""), u"");
    EXPECT_EQ(CsvField(u"a,b"), u"\"a,b\"");
    EXPECT_EQ(CsvField(u"say \"yes\""), u"\"say \"\"yes\"\"\"");
    EXPECT_EQ(CsvField(u" padded"), u"\" padded\"");

    ReportRecord r;
    r.dateTime = u"2019/10/01 09:30:00";
    r.computer = u"REG,01";
    r.storeId = u"12";
    r.mode = u"change";
    r.before[0] = u"0";
    r.before[1] = u"8";
    r.before[2] = u"8";
    r.answers[0] = u"yes";
    r.answers[1] = u"yes";
    r.after[0] = u"1";
    r.after[1] = u"10";
    r.after[2] = u"8";
    r.outcome = u"変更対象の店舗データがありません\r\n変更を中止しました";
    r.status = 3;
    EXPECT_EQ(ReportLine(r),
              "2019/10/01 09:30:00,\"REG,01\",12,change,0,8,8,yes,yes,1,10,8,"
              "\"変更対象の店舗データがありません\r\n変更を中止しました\",3\r\n");
    const std::string header = ReportHeader();
    EXPECT_EQ(header.rfind("\xEF\xBB\xBF日時,", 0), 0u);
    EXPECT_TRUE(header.ends_with(",結果,終了コード\r\n"));
}

using test::Describe;
using test::Described;

TEST(FieldDescription, EmbeddedEngineDescribesDeclaredTypesAsSqlServerDoes) {
    test::TempDriveC drive;
    test::StoreFixture store(drive);
    store.Exec("MSTORI",
               "CREATE TABLE Described (a INTEGER, b SMALLINT, c NUMERIC(5,2), d DECIMAL,"
               " e VARCHAR(10), f DATETIME, g MONEY, h nvarchar(40), i BLOB);");
    ado::ConnectionRef cn = store.Connect();
    ado::Recordset rs;
    rs.Open(u"select * from MSTORI.dbo.Described", cn);
    const std::vector<Described> expected = {
        {"a", "int", 10, 0},     {"b", "smallint", 5, 0},  {"c", "numeric", 5, 2},
        {"d", "decimal", 18, 0}, {"e", "varchar", 10, 0},  {"f", "datetime", 23, 3},
        {"g", "money", 19, 4},   {"h", "nvarchar", 40, 0}, {"i", "blob", 0, 0},
    };
    EXPECT_EQ(Describe(rs), expected);
    EXPECT_THROW(rs.FieldDescription(9), RuntimeError);
    rs.Close();
    Close_CN(cn);
}

}  // namespace
}  // namespace rivo
