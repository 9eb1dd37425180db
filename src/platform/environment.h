// Environment variables of the process, read as the system reads them:
// "SESSIONNAME" (the logon session) and "HOMEPATH" (the user's home path).
#pragma once

#include <string>
#include <string_view>

namespace rivo::platform {

// The value of the environment variable `name` as it is; "" when unset.
std::u16string Environ(std::u16string_view name);

}  // namespace rivo::platform
