// Drive C for tests off Windows: a fresh temporary folder named by
// RIVO_DRIVE_C for the life of the test.
#include <filesystem>

#include "support/platform/drive_c.h"
#include "support/platform/env.h"
#include "support/platform/temp_folder.h"

namespace rivo::test {

void TempDriveC::Claim() {
    root_ = MakeTempFolder("rivo-drive-c");
    if (auto old = GetEnv("RIVO_DRIVE_C")) {
        previous_ = *old;
        hadPrevious_ = true;
    }
    SetEnv("RIVO_DRIVE_C", root_.c_str());
}

void TempDriveC::Release() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    SetEnv("RIVO_DRIVE_C", hadPrevious_ ? previous_.c_str() : nullptr);
}

}  // namespace rivo::test
