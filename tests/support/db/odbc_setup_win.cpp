// The SQLite ODBC driver for the tests on Windows. Under Wine, odbc32 hands
// every call to the host's unixODBC, which reads the driver registration once,
// from ODBCSYSINI as the process was started with: the test run writes that
// registration beforehand and names the driver in RIVO_TEST_ODBC_DRIVER.
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/wide.h"
#include "support/db/odbc_setup.h"
#include "support/platform/env.h"
#include "util/text.h"

namespace rivo::test {

const std::u16string& OdbcTestDriver() {
    static const std::u16string name = FromUtf8(GetEnv("RIVO_TEST_ODBC_DRIVER").value_or(""));
    return name;
}

// The SQL Server test driver is a host library: under Wine the test run
// registers it beforehand and names it in RIVO_TEST_MSSQL_DRIVER.
const std::u16string& MssqlTestDriver() {
    static const std::u16string name = FromUtf8(GetEnv("RIVO_TEST_MSSQL_DRIVER").value_or(""));
    return name;
}

void WriteOdbcInstFolder(const std::string&) {
    throw std::runtime_error("odbcinst.ini folders are written by the host's test run");
}

std::vector<std::string> MssqlChildEnvironment(const std::string&, const std::string& scriptPath) {
    return {"RIVO_ODBC_DRIVER=" + ToUtf8(MssqlTestDriver()),
            "RIVO_MSSQL_TEST_SCRIPT=" + scriptPath};
}

std::string TempOdbcFolder::DriverPath(const std::string& name) const {
    // Wine's kernel32 names the host path of a Windows path; on a real
    // Windows there is no such function and the path stays as it is.
    using UnixName = char*(__cdecl*)(const wchar_t*);
    static const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    const std::string path = Path(name);
    if (unixName == nullptr) return path;
    const std::wstring wide = platform::Wide(FromUtf8(path));
    char* host = unixName(wide.c_str());
    if (host == nullptr) return path;
    std::string result = host;
    HeapFree(GetProcessHeap(), 0, host);
    return result;
}

}  // namespace rivo::test
