// The host work folder: found from where the server keeps the customer
// database's data file, with a fallback to the first existing work folder.
#pragma once

#include <string>

#include "db/ado/connection.h"

namespace rivo {

std::u16string Get_TmpDir(ado::ConnectionRef& MainCn);

}  // namespace rivo
