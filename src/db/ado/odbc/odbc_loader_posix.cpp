// unixODBC's driver manager, opened with dlopen on the first call of an ODBC
// function (see odbc_loader.h).
#include <dlfcn.h>

#include "db/ado/odbc/odbc_loader.h"

namespace rivo::ado::odbc {

std::vector<std::string>& DriverManagerLibraries() {
    static std::vector<std::string> names{"libodbc.so.2", "libodbc.so"};
    return names;
}

namespace {

// The driver manager, opened once; null when it cannot be loaded.
void* DriverManager() {
    static void* const library = [] {
        for (const std::string& name : DriverManagerLibraries()) {
            if (void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        }
        return static_cast<void*>(nullptr);
    }();
    return library;
}

}  // namespace

void* DriverManagerEntry(const char* name) {
    void* library = DriverManager();
    return library ? dlsym(library, name) : nullptr;
}

}  // namespace rivo::ado::odbc
