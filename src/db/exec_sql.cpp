// Exec_SQL: one statement on a connection, its result set released unread.
#include "db/exec_sql.h"

#include "db/ado/recordset.h"

namespace rivo {

void Exec_SQL(ado::ConnectionRef& cn, const std::u16string& SQL, int32_t* RecordsAffected) {
    // Nothing is trapped: a rejected statement or a closed connection raises
    // to the caller, whose transaction handling decides what follows.
    ado::RecordsetRef unused =
        ado::Require(cn).Execute(SQL, RecordsAffected, ado::adCmdUnspecified);
    unused.reset();
}

}  // namespace rivo
