// Environment variables off Windows: the process environment, UTF-8.
#include "platform/environment.h"

#include <stdlib.h>

#include "util/text.h"

namespace rivo::platform {

std::u16string Environ(std::u16string_view name) {
    std::string key = ToUtf8(name);
    if (key.empty() || key.find('=') != std::string::npos) return u"";
    const char* value = getenv(key.c_str());
    return value != nullptr ? FromUtf8(value) : u"";
}

}  // namespace rivo::platform
