// The test environment on Windows: the process environment that
// GetEnvironmentVariableW reads, and the C runtime's copy beside it.
#include <stdlib.h>
#include <windows.h>

#include "platform/wide.h"
#include "support/platform/env.h"
#include "util/text.h"

namespace rivo::test {

std::optional<std::string> GetEnv(const char* name) {
    const std::wstring key = platform::Wide(FromUtf8(name));
    DWORD n = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (n == 0) {
        if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return std::string();
    }
    std::wstring value(n, L'\0');
    n = GetEnvironmentVariableW(key.c_str(), value.data(), n);
    value.resize(n);
    return ToUtf8(platform::FromWide(value));
}

void SetEnv(const char* name, const char* value) {
    const std::wstring key = platform::Wide(FromUtf8(name));
    if (value != nullptr) {
        const std::wstring text = platform::Wide(FromUtf8(value));
        SetEnvironmentVariableW(key.c_str(), text.c_str());
        _wputenv_s(key.c_str(), text.c_str());
    } else {
        SetEnvironmentVariableW(key.c_str(), nullptr);
        _wputenv_s(key.c_str(), L"");
    }
}

}  // namespace rivo::test
