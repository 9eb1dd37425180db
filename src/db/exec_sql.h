// Running one statement whose rows the system does not want.
#pragma once

#include <cstdint>
#include <string>

#include "db/ado/connection.h"

namespace rivo {

// Executes SQL on cn; failures raise to the caller. When RecordsAffected is
// given it receives the number of records the statement changed.
void Exec_SQL(ado::ConnectionRef& cn, const std::u16string& SQL,
              int32_t* RecordsAffected = nullptr);

}  // namespace rivo
