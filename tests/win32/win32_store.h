// The demo store on the test machine's drive C for the Win32 window tests.
// The generator clears the folder it builds in, so the store is built in a
// temporary folder and its three folders copied onto the drive, which the
// drive's own clean-up takes away again.
#pragma once

#include <filesystem>

#include "demo_store.h"
#include "support/platform/drive_c.h"
#include "support/platform/temp_folder.h"

namespace rivo::win32::test {

inline void InstallDemoStore(const rivo::test::TempDriveC& drive) {
    namespace fs = std::filesystem;
    const fs::path built = fs::u8path(rivo::test::MakeTempFolder("rivo-demo"));
    demo::MakeDemoStore(built);
    for (const char* folder : {"TRVAH", "TAWIN", "MSSQL"}) {
        // What an interrupted earlier run may have left there goes first.
        fs::remove_all(fs::u8path(drive.Path(folder)));
        fs::copy(built / folder, fs::u8path(drive.Path(folder)), fs::copy_options::recursive);
    }
    fs::remove_all(built);
}

}  // namespace rivo::win32::test
