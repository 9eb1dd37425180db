// catalog_read_child: the embedded engine's catalog tables read through
// SQLite, in a process of its own, on the store that RIVO_DRIVE_C points at.
// It opens MSKYAK as the tool does and reads columns of
// master.dbo.sysdatabases and of MSKYAK.sys.database_files (naming columns,
// so that SQLite connects the tables and the engine's own answer to a read
// of every column is not taken). The rows are made when a table is first
// connected, inside SQLite's call: a failure there must come back as
// SQLite's out-of-memory, never as an exception through SQLite, which would
// leave the connection's state behind. So when the reads end in a run-time
// error they are made again on the same connection, once the failure is
// past.
//
// Standard output: the rows, one value per line (of the second reading when
// the first failed). Standard error: "Error: N" when a run-time error ended
// the first reading (status 1, or 2 when the second failed too), and with
// RIVO_TEST_FAIL_ALLOCATION set "Allocations: <count>" (see
// allocation_seam.h).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "faults/allocation_seam.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace {

// The tool's own login, as the load step connects.
const char16_t kConnection[] =
    u"Provider=SQLOLEDB;server=POS01;uid=MYML-YZY-TBGRWS;pwd=RWD527;database=MSKYAK";

// Reads both tables into `rows`; the number of the run-time error that
// ended the reading, 0 when none did. Opens the connection when it is not.
int ReadTables(std::shared_ptr<rivo::ado::Connection>& cn, std::u16string& rows) {
    const char16_t* const reads[] = {
        u"select name, dbid, filename from master.dbo.sysdatabases",
        u"select name, physical_name, size from MSKYAK.sys.database_files",
    };
    try {
        rows.clear();
        if (!cn) cn = std::make_shared<rivo::ado::Connection>();
        if (cn->State() != rivo::ado::adStateOpen) cn->Open(kConnection);
        for (const char16_t* sql : reads) {
            rivo::ado::Recordset rs;
            rs.Open(sql, cn);
            while (!rs.Eof()) {
                for (int32_t i = 0; i < rs.FieldCount(); ++i) rows += rs.Fields(i).Text() + u"\n";
                rs.MoveNext();
            }
            rs.Close();
        }
        return 0;
    } catch (const rivo::RuntimeError& e) {
        return e.Number();
    } catch (const std::bad_alloc&) {
        return 7;
    }
}

}  // namespace

int main() {
    const bool countAllocations = std::getenv("RIVO_TEST_FAIL_ALLOCATION") != nullptr;
    std::shared_ptr<rivo::ado::Connection> cn;
    std::u16string rows;
    rivo::test::ArmAllocationSeamFromEnvironment();
    const int error = ReadTables(cn, rows);
    const int again = error == 0 ? 0 : ReadTables(cn, rows);
    if (cn) cn->Close();
    rivo::test::AllocationSeamPause pause;
    if (again == 0) std::fputs(rivo::ToUtf8(rows).c_str(), stdout);
    if (error != 0) std::fprintf(stderr, "Error: %d\n", error);
    if (again != 0) std::fprintf(stderr, "Error again: %d\n", again);
    if (countAllocations) {
        std::fprintf(stderr, "Allocations: %ld\n", rivo::test::AllocationCount());
    }
    std::fflush(nullptr);
    return error == 0 ? 0 : again == 0 ? 1 : 2;
}
