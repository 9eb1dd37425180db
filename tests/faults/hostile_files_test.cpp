// Hostile files: one file of the store at a time replaced by bytes that no
// host would write (random bytes of several sizes, empty files, a database
// header over random pages, a database cut short or with a damaged page),
// then the whole tool run on it headless. Every run must end on its own and
// without a signal or a sanitizer report; a refusing run ends with status 1
// or 3 after a message and leaves the rest of the store as it was; a run
// that completes must have made exactly the change of a clean run. The
// profile, the version file, the store master and the customer database are
// read by every run, so random bytes there always end in a refusal. Hostile
// values inside a sound store master row are run the same way.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "faults/child_run.h"
#include "faults/fault_store.h"
#include "faults/store_snapshot.h"
#include "support/db/sqlite_file.h"

namespace rivo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kRunLimit = 60s;

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One kind of damage: the new content of a file from its old content.
struct Damage {
    std::string name;
    bool random;  // nothing of the file's own content is left
    std::string (*make)(const std::string& old);
};

const Damage kDamages[] = {
    {"empty", true, [](const std::string&) { return std::string(); }},
    {"1 random byte", true, [](const std::string&) { return RandomBytes(1, 1); }},
    {"97 random bytes", true, [](const std::string&) { return RandomBytes(97, 2); }},
    {"4 KB random", true, [](const std::string&) { return RandomBytes(4096, 3); }},
    {"1 MB random", true, [](const std::string&) { return RandomBytes(1 << 20, 4); }},
    {"database header over random pages", true,
     [](const std::string& old) {
         std::string bytes = RandomBytes(3 * 4096, 5);
         bytes.replace(0, std::min<size_t>(100, old.size()), old.substr(0, 100));
         return bytes;
     }},
    {"cut to its first half", false,
     [](const std::string& old) { return old.substr(0, old.size() / 2); }},
    {"random bytes in its second half", false,
     [](const std::string& old) {
         std::string bytes = old;
         const std::string noise = RandomBytes(bytes.size() / 4, 6);
         bytes.replace(bytes.size() / 2, noise.size(), noise);
         return bytes;
     }},
};

// How a run uses a file.
enum class Use {
    Read,    // its content is read by every run
    Opened,  // opened by every run; SQLite takes a file shorter than a
             // database header for an empty database, which holds nothing the
             // run reads (no logins: every login accepted)
    Unused,  // not read on a store whose profile names its store id
    // A journal beside the store master that is no journal (left by
    // something else): it must be ignored and the run must complete.
    Leftover,
};

struct Target {
    std::string path;  // below drive C
    Use use;
};

const Target kTargets[] = {
    {"TAWIN/TRVA.ini", Use::Read},
    {"TRVAH/VERSION.ini", Use::Read},
    {"MSSQL/POS01/MSTORI.db", Use::Read},
    {"MSSQL/POS01/MSKYAK.db", Use::Opened},
    {"MSSQL/POS01/master.db", Use::Opened},
    {"MSSQL/POS01/MSLOCL.db", Use::Unused},
    {"MSSQL/POS01/MSJSHO.db", Use::Unused},
    {"MSSQL/POS01/MSURIA.db", Use::Unused},
    {"MSSQL/POS01/MSTORI.db-journal", Use::Leftover},
};

// The snapshot without the damaged file (what the run may not change).
ServerSnapshot Without(ServerSnapshot s, const std::string& target) {
    s.erase(fs::path(target).filename().string());
    return s;
}

TEST(HostileFilesTest, EveryRunEndsWithAMessageOrTheWholeChange) {
    FaultStore store;
    store.Fresh();
    const ServerSnapshot before = SnapshotServer(store.ServerFolder());
    ChildOutcome clean = RunChild(ExecutePathChild(), {}, store.Env(), kRunLimit);
    ASSERT_EQ(clean.status, 0) << clean.Describe();
    const ServerSnapshot after = SnapshotServer(store.ServerFolder());

    for (const Target& target : kTargets) {
        for (const Damage& damage : kDamages) {
            const bool isDatabase = target.path.ends_with(".db");
            if (!isDatabase && damage.name.starts_with("database")) continue;
            store.Fresh();
            const std::string file = store.Path(target.path);
            const std::string bytes = damage.make(ReadFile(file));
            WriteFile(file, bytes);
            // Random bytes in a file the run reads can never make a good run.
            const bool mustRefuse =
                damage.random &&
                (target.use == Use::Read || (target.use == Use::Opened && bytes.size() >= 100));
            ChildOutcome o = RunChild(ExecutePathChild(), {}, store.Env(), kRunLimit);
            const std::string context = target.path + " " + damage.name + ": " + o.Describe();

            ASSERT_FALSE(o.timedOut) << context;
            ASSERT_TRUE(o.exited) << context;
            EXPECT_EQ(o.err.find("Sanitizer"), std::string::npos) << context;
            EXPECT_EQ(o.err.find("runtime error:"), std::string::npos) << context;
            const ServerSnapshot now = Without(SnapshotServer(store.ServerFolder()), target.path);
            if (o.status == 0) {
                EXPECT_FALSE(mustRefuse) << context;
                EXPECT_NE(o.err.find("MsgBox: 終了しました"), std::string::npos) << context;
                EXPECT_EQ(SnapshotDifference(Without(after, target.path), now), "") << context;
            } else {
                EXPECT_NE(target.use, Use::Leftover) << context;
                EXPECT_TRUE(o.status == 1 || o.status == 3) << context;
                // A message or the run-time report was shown before the end.
                EXPECT_NE(o.err.find("MsgBox: "), std::string::npos) << context;
                if (o.status == 1) {
                    EXPECT_NE(o.err.find("実行時エラー '"), std::string::npos) << context;
                }
                EXPECT_EQ(SnapshotDifference(Without(before, target.path), now), "") << context;
            }
            if (HasFailure()) return;
        }
    }
}

// Hostile values in the store master row the run reads: numbers out of
// range, texts where numbers belong, dates that are no dates, a date made to
// look like SQL. Each run ends as given, never by a signal; a run that does
// not complete changes nothing.
struct ValueCase {
    const char* name;
    const char* damage;  // SQL run on MSTORI before the run
    int status;          // 0 completed, 1 run-time report, 4 message and the window stays open
};

const ValueCase kValueCases[] = {
    {"category is text", "UPDATE MTMISE SET TaxRFlg = 'abc' WHERE MiseID = 12", 0},
    {"category is a blob", "UPDATE MTMISE SET TaxRFlg = x'00ff' WHERE MiseID = 12", 0},
    {"category beyond 16 bits", "UPDATE MTMISE SET TaxRFlg = 99999 WHERE MiseID = 12", 1},
    {"rate beyond any integer", "UPDATE MTMISE SET TaxRitu = 1e300 WHERE MiseID = 12", 1},
    {"reduced rate below 16 bits", "UPDATE MTMISE SET TaxRituR = -40000 WHERE MiseID = 12", 1},
    {"register date is text", "UPDATE MTMISE SET SyoriDate = 'xyz' WHERE MiseID = 12", 4},
    {"register date out of range", "UPDATE MTMISE SET SyoriDate = '9999/99/99' WHERE MiseID = 12",
     4},
    {"register date is a huge number", "UPDATE MTMISE SET SyoriDate = 1e300 WHERE MiseID = 12", 4},
    {"register date is 100000 characters",
     "UPDATE MTMISE SET SyoriDate = printf('%.*c', 100000, 'x') WHERE MiseID = 12", 4},
    {"register date made to look like SQL",
     "UPDATE MTMISE SET SyoriDate = '2019/10/01'' OR ''1''=''1' WHERE MiseID = 12", 4},
    {"register date missing", "UPDATE MTMISE SET SyoriDate = NULL WHERE MiseID = 12", 4},
};

TEST(HostileFilesTest, HostileValuesInTheStoreMasterEndAsExpected) {
    FaultStore store;
    for (const ValueCase& c : kValueCases) {
        store.Fresh();
        const std::string mstori = store.Path("MSSQL/POS01/MSTORI.db");
        ExecSqliteFile(mstori, c.damage);
        const ServerSnapshot before = SnapshotServer(store.ServerFolder());
        ChildOutcome o = RunChild(ExecutePathChild(), {}, store.Env(), kRunLimit);
        const std::string context = std::string(c.name) + ": " + o.Describe();
        ASSERT_TRUE(o.exited) << context;
        EXPECT_EQ(o.err.find("Sanitizer"), std::string::npos) << context;
        EXPECT_EQ(o.err.find("runtime error:"), std::string::npos) << context;
        EXPECT_EQ(o.status, c.status) << context;
        if (o.status == 0) {
            EXPECT_EQ(
                QuerySqliteFile(mstori,
                                "SELECT TaxRFlg || ' ' || TaxRituR || ' ' || TaxRitu || ' ' ||"
                                " SaisyuKosinFlg FROM MTMISE WHERE rowid = 1"),
                "1 8 10 2")
                << context;
        } else {
            EXPECT_NE(o.err.find("MsgBox: "), std::string::npos) << context;
            EXPECT_EQ(SnapshotDifference(before, SnapshotServer(store.ServerFolder())), "")
                << context;
        }
    }
}

}  // namespace
}  // namespace rivo::test
