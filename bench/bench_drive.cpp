// Temporary drive C folders for the benchmarks.
#include "bench_drive.h"

#include <stdlib.h>

#include <stdexcept>

#include "config/globals.h"
#include "platform/file_system.h"
#include "store_schema.h"
#include "tax/tax_globals.h"
#include "util/text.h"

namespace rivo::bench {

namespace fs = std::filesystem;

BenchDriveC::BenchDriveC() {
    std::string templ = (fs::temp_directory_path() / "rivo-bench-c-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    root_ = templ;
    setenv("RIVO_DRIVE_C", root_.c_str(), 1);
    ResetConfigGlobals();
    ResetTaxGlobals();
    platform::ResetCurrentDirectories();
}

BenchDriveC::~BenchDriveC() {
    std::error_code ec;
    fs::remove_all(root_, ec);
    unsetenv("RIVO_DRIVE_C");
}

fs::path BenchDriveC::ServerFolder(const std::string& server) const {
    return root_ / "MSSQL" / server;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
        if (!entry.is_regular_file()) continue;
        fs::copy_file(entry.path(), to / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
}

void UseServer(const std::string& server) {
    const std::u16string name = FromUtf8(server);
    DbTori = DbJsho = DbKyak = DbUria = DbLocl = DbHonb = name;
    DbUser = FromUtf8(store_schema::kLoginName);
    DbPassword = FromUtf8(store_schema::kLoginPassword);
}

}  // namespace rivo::bench
