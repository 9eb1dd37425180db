// Drive C for tests on Windows: the real drive C of the test prefix. The
// entries of its root are noted first; whatever the test adds at the root,
// and whatever the helpers added deeper down (a profile in C:\Windows, a
// user's folder), is removed afterwards, so the tests that share the drive
// one after another each start from the same drive. (The Windows tests run
// one at a time.)
#include <algorithm>
#include <filesystem>

#include "support/platform/drive_c.h"

namespace rivo::test {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> RootEntries() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(u8"C:\\"), ec)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void TempDriveC::Claim() {
    root_ = "C:";
    before_ = RootEntries();
}

void TempDriveC::Release() {
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) {
        std::error_code ec;
        fs::remove_all(fs::path(std::u8string(it->begin(), it->end())), ec);
    }
    for (const std::string& name : RootEntries()) {
        if (std::binary_search(before_.begin(), before_.end(), name)) continue;
        std::error_code ec;
        fs::remove_all(fs::path(u8"C:\\") / fs::path(std::u8string(name.begin(), name.end())), ec);
    }
}

}  // namespace rivo::test
