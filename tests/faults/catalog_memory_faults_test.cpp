// The catalog tables under memory exhaustion: catalog_read_child run on a
// fresh copy of the fault store with one allocation made to fail, for every
// allocation of a clean run. Each run must end by itself and read the same
// rows as the clean run: at once, or on the same connection after
// reporting run-time error 7. An exception thrown through SQLite leaves the
// connection's state behind, and the second reading then fails or crashes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "faults/child_run.h"
#include "faults/fault_store.h"

namespace rivo::test {
namespace {

using namespace std::chrono_literals;

#ifdef RIVO_TEST_SANITIZED
constexpr long kStride = 5;
#else
constexpr long kStride = 1;
#endif

ChildOutcome ReadCatalog(const FaultStore& store, long failAt) {
    return RunChild(CatalogReadChild(), {},
                    store.Env({{"RIVO_TEST_FAIL_ALLOCATION", std::to_string(failAt)}}), 20s);
}

long AllocationsOf(const ChildOutcome& o) {
    const size_t at = o.err.rfind("Allocations: ");
    return at == std::string::npos ? -1 : std::stol(o.err.substr(at + 13));
}

TEST(CatalogMemoryFaults, EachFailedAllocationReadsTheRowsOrReportsErrorSeven) {
    FaultStore store;
    store.Fresh();
    const ChildOutcome clean = ReadCatalog(store, 0);
    ASSERT_EQ(clean.status, 0) << clean.Describe();
    // Both tables answered: master and MSKYAK are among the rows.
    ASSERT_NE(clean.out.find("master\n1\nC:\\MSSQL\\POS01\\master.db\n"), std::string::npos)
        << clean.out;
    ASSERT_NE(clean.out.find("MSKYAK\nC:\\MSSQL\\POS01\\MSKYAK.db\n"), std::string::npos)
        << clean.out;
    const long total = AllocationsOf(clean);
    ASSERT_GT(total, 0) << clean.Describe();

    int reported = 0;
    for (long n = 1; n <= total; n += kStride) {
        const ChildOutcome o = ReadCatalog(store, n);
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(total) + ": " +
                     o.Describe());
        ASSERT_TRUE(o.exited);
        EXPECT_EQ(o.out, clean.out);
        if (o.status != 0) {
            EXPECT_EQ(o.status, 1);
            EXPECT_NE(o.err.find("Error: 7\n"), std::string::npos);
            ++reported;
        }
    }
    EXPECT_GT(reported, 0);
}

}  // namespace
}  // namespace rivo::test
