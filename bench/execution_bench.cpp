// The change execution on the demo store, from the Yes answer to the
// confirmation to the commit: frm_RIVO, loaded headless on a fresh copy of
// the demo store with both choices made ("する" on both rows), runs its
// execute button; the floor runs the same work's statements straight
// through SQLite's C API on a fresh copy of the same databases with the
// same attachments: the server version (sqlite_version()), the data-file
// path of the customer database (the catalog query's counterpart, from
// pragma_database_list) and the two UPDATE statements of the change, as the
// engine translates them, in one transaction.
//
// Copying the databases, loading the window and opening the floor's
// connection happen outside the timed part, as the window's connection is
// opened at start-up. Each pair runs twice: settled (what the preparation
// left to write is on the disk and the process has slept a moment, as after
// a person reads the question) and back to back (the timed part follows the
// preparation at once, with warm caches; on a busy machine the side with
// the longer preparation is then preempted more often in its timed part).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/frm_rivo.h"
#include "bench_drive.h"
#include "config/globals.h"
#include "demo_store.h"
#include "direct_sqlite.h"
#include "headless_window.h"
#include "ratio_reporter.h"
#include "support/window/headless_view.h"
#include "tax/stamped_update.h"
#include "tax/tax_globals.h"
#include "util/text.h"

namespace rivo::bench {
namespace {

namespace fs = std::filesystem;

struct DemoStore {
    fs::path server;    // the live server folder on drive C
    fs::path pristine;  // its databases as the demo store made them
};

DemoStore* live = nullptr;

// The store row after a run: what both sides must have written.
std::string StoreRow() {
    DirectConnection db(live->server, "MSTORI");
    return db.FirstText(
        "SELECT TaxRFlg || ',' || TaxRitu || ',' || TaxRituR || ',' || DenTeseOkDate || ',' ||"
        " SaisyuKosinDate || ',' || SaisyuKosinFlg FROM MTMISE WHERE MiseID = 12");
}

// Runs the window's execute button once; the timer runs only while the
// shell lets it. Returns the exit status and the messages shown.
int RunExecution(benchmark::State* timer, bool settle, std::vector<std::u16string>* messages) {
    CopyFolder(live->pristine, live->server);
    ResetConfigGlobals();
    ResetTaxGlobals();
    test::HeadlessView view;
    test::ScriptedShell shell;
    frm_RIVO form(view, shell);
    int status = -1;
    try {
        form.RunLoad();
        form.RunClick(ctl::SSCommand2[1]);
        form.RunClick(ctl::SSCommand3[1]);
        TimeFromTheYes(shell, timer, settle);
        form.RunClick(ctl::SSCommand4);
    } catch (const ProcessExit& e) {
        status = e.status;
    }
    if (messages) {
        messages->clear();
        for (const ShownMessage& box : shell.messages) messages->push_back(box.text);
    }
    return status;
}

void RivoExecution(benchmark::State& state, bool settle) {
    for (auto _ : state) {
        state.PauseTiming();
        const int status = RunExecution(&state, settle, nullptr);
        if (status != kExitNormal) {
            state.SkipWithError("the change did not complete");
            state.ResumeTiming();
            break;
        }
        state.ResumeTiming();
    }
}

struct FloorStatements {
    std::string version = "SELECT sqlite_version()";
    std::string dataFile = "SELECT * FROM pragma_database_list WHERE name = 'main'";
    std::string update1;
    std::string update2;
};

void RunFloor(const DirectConnection& db, const FloorStatements& s) {
    std::string version = db.FirstText(s.version);
    std::string file = db.FirstText(s.dataFile);
    benchmark::DoNotOptimize(version);
    benchmark::DoNotOptimize(file);
    db.Exec("BEGIN");
    db.Update(s.update1);
    db.Update(s.update2);
    db.Exec("COMMIT");
}

void FloorExecution(benchmark::State& state, FloorStatements statements, bool settle) {
    for (auto _ : state) {
        state.PauseTiming();
        CopyFolder(live->pristine, live->server);
        {
            DirectConnection db(live->server, "MSKYAK");
            if (settle) SettleBeforeTiming();
            state.ResumeTiming();
            RunFloor(db, statements);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

}  // namespace
}  // namespace rivo::bench

int main(int argc, char** argv) {
    using namespace rivo;
    using namespace rivo::bench;
    if (!InitializeBenchmarks(argc, argv)) return 1;

    BenchDriveC drive;
    demo::MakeDemoStore(drive.Root());
    DemoStore store;
    store.server = drive.ServerFolder(demo::kServer);
    store.pristine = drive.Root().parent_path() / (drive.Root().filename().string() + "-pristine");
    CopyFolder(store.server, store.pristine);
    live = &store;

    // One run of each side first: both must leave the same store row.
    std::vector<std::u16string> messages;
    const int status = RunExecution(nullptr, false, &messages);
    const std::string rivoRow = StoreRow();
    std::printf("rivo: exit status %d, messages:", status);
    for (const auto& m : messages) std::printf(" [%s]", ToUtf8(m).c_str());
    std::printf("\n  MTMISE row after: %s\n", rivoRow.c_str());

    // The statements of the change for the choices made above.
    ResetTaxGlobals();
    MiseID = 12;
    TaxOption.ReducedRate = 1;
    TaxOption.StandardRate10 = 1;
    SyoriDate = u"2019/10/01";
    const tax::StampedStatements change = tax::MiseJob2_Statements(SyoriDate);
    FloorStatements statements;
    statements.update1 = TranslatedText(change.Statement1, store.server, "MSKYAK");
    statements.update2 = TranslatedText(change.Statement2, store.server, "MSKYAK");
    CopyFolder(store.pristine, store.server);
    {
        DirectConnection db(store.server, "MSKYAK");
        RunFloor(db, statements);
    }
    const std::string floorRow = StoreRow();
    std::printf("floor statements:\n  %s\n  %s\n  %s\n  %s\n  MTMISE row after: %s\n",
                statements.version.c_str(), statements.dataFile.c_str(), statements.update1.c_str(),
                statements.update2.c_str(), floorRow.c_str());
    if (status != kExitNormal || rivoRow != floorRow) {
        std::fprintf(stderr, "the two sides do not make the same change\n");
        return 2;
    }

    // Settled: each timed part starts as after a person's answer, with the
    // preparation's writes on the disk and the process freshly scheduled.
    // Back to back: the timed parts follow their preparation at once, warm.
    const int reps = CountFromEnvironment("RIVO_BENCH_REPS", 15);
    const char* settled = "Execution, Yes to commit";
    const char* warm = "Execution, Yes to commit, back to back";
    for (bool settle : {true, false}) {
        const std::string name = settle ? settled : warm;
        benchmark::RegisterBenchmark((name + "/rivo").c_str(), RivoExecution, settle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(reps);
        benchmark::RegisterBenchmark((name + "/floor").c_str(), FloorExecution, statements, settle)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(reps);
    }

    RatioReporter reporter(1.20);
    reporter.AddPair(settled);
    reporter.AddPair(warm);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    EmitRows(reporter.Rows());
    fs::remove_all(store.pristine);
    live = nullptr;
    return 0;
}
