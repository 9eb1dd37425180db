// Opening and closing connections with errors returned as numbers and texts
// instead of raised: -1 is success, anything else the error number.
#pragma once

#include <cstdint>
#include <string>

#include "db/ado/connection.h"

namespace rivo {

int32_t Open_CN(int32_t Kind, ado::ConnectionRef& cn, std::u16string& ErrText);
int32_t Close_CN(ado::ConnectionRef& cn, std::u16string* ErrText = nullptr);

}  // namespace rivo
