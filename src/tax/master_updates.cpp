// GijuJob, TenJob and MiseJob: the stamped update of three masters, each
// issuing its two statements in order and ignoring the rows they change.
#include "tax/master_updates.h"

#include "db/exec_sql.h"

namespace rivo::tax {

namespace {

void Run(ado::ConnectionRef& cn, const StampedStatements& s) {
    Exec_SQL(cn, s.Statement1);
    Exec_SQL(cn, s.Statement2);
}

}  // namespace

void GijuJob(ado::ConnectionRef& cn, const std::u16string& TergetDay) {
    Run(cn, GijuJob_Statements(TergetDay));
}

void TenJob(ado::ConnectionRef& cn, const std::u16string& TergetDay) {
    Run(cn, TenJob_Statements(TergetDay));
}

void MiseJob(ado::ConnectionRef& cn, const std::u16string& TergetDay) {
    Run(cn, MiseJob_Statements(TergetDay));
}

}  // namespace rivo::tax
