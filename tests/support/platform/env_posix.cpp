// The test environment off Windows: setenv and getenv.
#include <stdlib.h>

#include "support/platform/env.h"

namespace rivo::test {

std::optional<std::string> GetEnv(const char* name) {
    const char* value = getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void SetEnv(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

}  // namespace rivo::test
