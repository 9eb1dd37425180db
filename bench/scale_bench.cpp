// TenJob, GijuJob and Data_Check on masters of 1,000,000 rows each: every
// operation runs through rivo (the tax layer on an ADO connection of the
// embedded engine, as the window's MainCn) and, in the same run on the same
// files, the same statement texts after the engine's translation run
// straight through SQLite's C API on a connection opened the way the engine
// opens it.
//
// The updates run inside a transaction that is rolled back after the timed
// part, so every run starts from the same rows and both sides change the
// same rows the same way. Data_Check opens its query and looks at the first
// row, as the record set fetches rows only as the caller moves; the floor
// steps the same query once. "all rows" reads every field of every row on
// both sides (the record set by Fields and MoveNext, the floor by
// sqlite3_step with every column read by its type), which is what fetching
// costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_drive.h"
#include "config/globals.h"
#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "db/connection_control.h"
#include "db/db_kinds.h"
#include "db/exec_sql.h"
#include "direct_sqlite.h"
#include "large_masters.h"
#include "ratio_reporter.h"
#include "tax/master_updates.h"
#include "tax/price_check.h"
#include "tax/stamped_update.h"
#include "tax/tax_globals.h"
#include "util/text.h"
#include "util/value.h"

namespace rivo::bench {
namespace {

struct ScaleStore {
    std::filesystem::path folder;
    ado::ConnectionRef cn;  // MainCn: the customer database, MSTORI attached
    std::unique_ptr<DirectConnection> direct;
    std::vector<std::string> pairs;  // in the order of the table
};

ScaleStore* store = nullptr;

// --- The master updates ----------------------------------------------------

using Job = void (*)(ado::ConnectionRef&, const std::u16string&);

void RivoJob(benchmark::State& state, Job job) {
    ado::Connection& cn = *store->cn;
    const std::u16string day = kTargetDay;
    for (auto _ : state) {
        state.PauseTiming();
        cn.BeginTrans();
        state.ResumeTiming();
        job(store->cn, day);
        state.PauseTiming();
        cn.RollbackTrans();
        state.ResumeTiming();
    }
}

void FloorJob(benchmark::State& state, std::string statement1, std::string statement2) {
    const DirectConnection& db = *store->direct;
    for (auto _ : state) {
        state.PauseTiming();
        db.Exec("BEGIN");
        state.ResumeTiming();
        db.Update(statement1);
        db.Update(statement2);
        state.PauseTiming();
        db.Exec("ROLLBACK");
        state.ResumeTiming();
    }
}

// Rows each side changes, checked once before timing: both must agree.
void CheckSameChanges(const char* name, const tax::StampedStatements& s, const std::string& sql1,
                      const std::string& sql2) {
    ado::Connection& cn = *store->cn;
    cn.BeginTrans();
    int32_t rivo1 = 0;
    int32_t rivo2 = 0;
    Exec_SQL(store->cn, s.Statement1, &rivo1);
    Exec_SQL(store->cn, s.Statement2, &rivo2);
    cn.RollbackTrans();
    store->direct->Exec("BEGIN");
    const int floor1 = store->direct->Update(sql1);
    const int floor2 = store->direct->Update(sql2);
    store->direct->Exec("ROLLBACK");
    std::printf("%s: rivo changes %d + %d rows, the floor %d + %d\n", name, rivo1, rivo2, floor1,
                floor2);
    if (rivo1 != floor1 || rivo2 != floor2) {
        std::fprintf(stderr, "%s: the two sides change different rows\n", name);
        std::exit(2);
    }
}

void RegisterJob(const char* name, Job job,
                 tax::StampedStatements (*statements)(const std::u16string&), int repetitions) {
    const tax::StampedStatements s = statements(kTargetDay);
    const std::string sql1 = TranslatedText(s.Statement1, store->folder, "MSKYAK");
    const std::string sql2 = TranslatedText(s.Statement2, store->folder, "MSKYAK");
    std::printf("%s statements as SQLite runs them:\n  %s\n  %s\n", name, sql1.c_str(),
                sql2.c_str());
    CheckSameChanges(name, s, sql1, sql2);
    const std::string base = name;
    store->pairs.push_back(base);
    benchmark::RegisterBenchmark((base + "/rivo").c_str(), RivoJob, job)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(repetitions);
    benchmark::RegisterBenchmark((base + "/floor").c_str(), FloorJob, sql1, sql2)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(repetitions);
}

// --- Data_Check --------------------------------------------------------------

void RivoDataCheck(benchmark::State& state, int16_t mode, int16_t mode1) {
    for (auto _ : state) {
        Boolean none = tax::Data_Check(store->cn, mode, mode1);
        benchmark::DoNotOptimize(none);
    }
}

void FloorDataCheck(benchmark::State& state, std::string sql) {
    for (auto _ : state) {
        bool any = store->direct->AnyRow(sql);
        benchmark::DoNotOptimize(any);
    }
}

void RivoReadAll(benchmark::State& state, std::u16string query) {
    int64_t rows = 0;
    for (auto _ : state) {
        ado::Recordset rs;
        rs.SetCursorLocation(ado::adUseClient);
        rs.Open(query, store->cn, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdUnspecified);
        rows = 0;
        const int32_t fields = rs.FieldCount();
        while (!rs.Eof()) {
            ++rows;
            // Every field is read, as the floor reads every column.
            for (int32_t i = 0; i < fields; ++i) {
                Value v = rs.Fields(i);
                benchmark::DoNotOptimize(v);
            }
            rs.MoveNext();
        }
        rs.Close();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void FloorReadAll(benchmark::State& state, std::string sql) {
    int64_t rows = 0;
    uint64_t checksum = 0;
    for (auto _ : state) rows = store->direct->ReadAll(sql, &checksum);
    benchmark::DoNotOptimize(checksum);
    state.counters["rows"] = static_cast<double>(rows);
}

void RegisterDataCheck(int16_t mode, int16_t mode1, int repetitions, int scanRepetitions) {
    const std::u16string query = tax::Data_Check_Query(mode, mode1);
    const std::string sql = TranslatedText(query, store->folder, "MSKYAK");
    const bool rivoNone = tax::Data_Check(store->cn, mode, mode1) == kTrue;
    const bool floorNone = !store->direct->AnyRow(sql);
    const std::string base =
        "Data_Check Mode " + std::to_string(mode) + ", " + (mode1 == 0 ? "MTGIJU" : "MTTENP");
    std::printf("%s: %s (floor: %s)\n  %s\n", base.c_str(), rivoNone ? "True" : "False",
                floorNone ? "True" : "False", sql.c_str());
    if (rivoNone != floorNone) {
        std::fprintf(stderr, "%s: the two sides disagree\n", base.c_str());
        std::exit(2);
    }
    store->pairs.push_back(base);
    store->pairs.push_back(base + ", all rows");
    benchmark::RegisterBenchmark((base + "/rivo").c_str(), RivoDataCheck, mode, mode1)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(repetitions);
    benchmark::RegisterBenchmark((base + "/floor").c_str(), FloorDataCheck, sql)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(repetitions);
    // Reading every row is the same for the three modes' shapes; one of each
    // table and mode keeps the run short enough.
    benchmark::RegisterBenchmark((base + ", all rows/rivo").c_str(), RivoReadAll, query)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(scanRepetitions);
    benchmark::RegisterBenchmark((base + ", all rows/floor").c_str(), FloorReadAll, sql)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(scanRepetitions);
}

}  // namespace
}  // namespace rivo::bench

int main(int argc, char** argv) {
    using namespace rivo;
    using namespace rivo::bench;
    if (!InitializeBenchmarks(argc, argv)) return 1;

    const int rows = CountFromEnvironment("RIVO_BENCH_ROWS", kLargeMasterRows);
    BenchDriveC drive;
    ScaleStore scale;
    const auto built = std::chrono::steady_clock::now();
    scale.folder = MakeLargeMasterStore(drive.Root(), rows);
    std::printf("Built MTTENP and MTGIJU with %d rows each in %.1f s\n", rows,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - built).count());
    UseServer("POS01");
    MiseID = 12;
    TenTaxFlg = -1;  // as start-up leaves it
    scale.cn = std::make_shared<ado::Connection>();
    std::u16string error;
    if (Open_CN(kKindMSKYAK, scale.cn, error) != -1) {
        std::fprintf(stderr, "cannot open MSKYAK: %s\n", ToUtf8(error).c_str());
        return 1;
    }
    scale.direct = std::make_unique<DirectConnection>(scale.folder, "MSKYAK");
    store = &scale;

    const int jobReps = CountFromEnvironment("RIVO_BENCH_JOB_REPS", 5);
    const int checkReps = CountFromEnvironment("RIVO_BENCH_REPS", 10);
    RegisterJob("TenJob", tax::TenJob, tax::TenJob_Statements, jobReps);
    RegisterJob("GijuJob", tax::GijuJob, tax::GijuJob_Statements, jobReps);
    for (int16_t mode1 = 0; mode1 <= 1; ++mode1) {
        for (int16_t mode = 0; mode <= 2; ++mode)
            RegisterDataCheck(mode, mode1, checkReps, jobReps);
    }

    RatioReporter reporter(1.10);
    for (const std::string& pair : scale.pairs) reporter.AddPair(pair);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    EmitRows(reporter.Rows());
    scale.direct.reset();
    Close_CN(scale.cn);
    store = nullptr;
    return 0;
}
