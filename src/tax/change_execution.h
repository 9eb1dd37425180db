// The change of the store master row that the execute button runs: MiseJob2
// writes the user's tax choices into MTMISE by the stamping convention.
#pragma once

#include <cstdint>
#include <string>

#include "db/ado/connection.h"
#include "tax/stamped_update.h"

namespace rivo::tax {

// Executes both statements in order on cn (no transaction of its own) and
// returns the number of rows the two changed together, or -1 when neither
// reported a change and at least one count was not reported by the server
// (unknown, never "no row"). Failures raise.
int32_t MiseJob2(ado::ConnectionRef& cn, const std::u16string& TergetDay);

}  // namespace rivo::tax
