// Windows' driver manager, odbc32.dll, loaded from the system folder on the
// first call of an ODBC function (see odbc_loader.h); only in a build with
// the embedded engine, whose demo store never needs it.
#include <windows.h>

#include "db/ado/odbc/odbc_loader.h"
#include "platform/wide.h"
#include "util/text.h"

namespace rivo::ado::odbc {

std::vector<std::string>& DriverManagerLibraries() {
    static std::vector<std::string> names{"odbc32.dll"};
    return names;
}

namespace {

// The driver manager, loaded once; null when it cannot be loaded.
HMODULE DriverManager() {
    static const HMODULE library = [] {
        for (const std::string& name : DriverManagerLibraries()) {
            if (HMODULE handle = LoadLibraryW(platform::Wide(FromUtf8(name)).c_str())) {
                return handle;
            }
        }
        return static_cast<HMODULE>(nullptr);
    }();
    return library;
}

}  // namespace

void* DriverManagerEntry(const char* name) {
    HMODULE library = DriverManager();
    return library ? reinterpret_cast<void*>(GetProcAddress(library, name)) : nullptr;
}

}  // namespace rivo::ado::odbc
