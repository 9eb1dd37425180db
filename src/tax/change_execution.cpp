// MiseJob2: the rewrite of the store master row by the execute button.
#include "tax/change_execution.h"

#include "db/exec_sql.h"

namespace rivo::tax {

int32_t MiseJob2(ado::ConnectionRef& cn, const std::u16string& TergetDay) {
    const StampedStatements s = MiseJob2_Statements(TergetDay);
    int32_t affected1 = 0;
    int32_t affected2 = 0;
    Exec_SQL(cn, s.Statement1, &affected1);
    Exec_SQL(cn, s.Statement2, &affected2);
    if (affected1 > 0 || affected2 > 0) {
        return (affected1 > 0 ? affected1 : 0) + (affected2 > 0 ? affected2 : 0);
    }
    // A count the provider could not tell (-1) may hide changed rows.
    return affected1 < 0 || affected2 < 0 ? -1 : 0;
}

}  // namespace rivo::tax
