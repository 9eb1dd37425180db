// The process environment for tests, the same way on every system: on
// Windows through the wide-character functions the system itself reads.
#pragma once

#include <optional>
#include <string>

namespace rivo::test {

// The value of `name` (UTF-8), or nullopt when it is unset.
std::optional<std::string> GetEnv(const char* name);
// Sets `name` to the UTF-8 `value`, or unsets it when value is null.
void SetEnv(const char* name, const char* value);

}  // namespace rivo::test
