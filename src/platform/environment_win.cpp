// Environment variables on Windows: the process environment as Windows keeps
// it, read in UTF-16 so that no text is lost to the ANSI code page.
#include <windows.h>

#include "platform/environment.h"
#include "platform/wide.h"

namespace rivo::platform {

std::u16string Environ(std::u16string_view name) {
    if (name.empty() || name.find(u'=') != std::u16string_view::npos) return u"";
    const std::wstring key = Wide(name);
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        DWORD n =
            GetEnvironmentVariableW(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) return u"";  // unset, or set to the empty text
        if (n < value.size()) {
            value.resize(n);
            return FromWide(value);
        }
        value.resize(n);  // n is the size needed, NUL included
    }
}

}  // namespace rivo::platform
