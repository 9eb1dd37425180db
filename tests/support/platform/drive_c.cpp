// Drive C for tests: laying out files in it.
#include "support/platform/drive_c.h"

#include <filesystem>
#include <fstream>

#include "config/globals.h"
#include "platform/file_system.h"
#include "tax/tax_globals.h"
#include "util/cp932.h"
#include "util/text.h"

namespace rivo::test {

namespace fs = std::filesystem;

namespace {

fs::path HostPath(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

TempDriveC::TempDriveC() {
    Claim();
    ResetConfigGlobals();
    ResetTaxGlobals();
    platform::ResetCurrentDirectories();
}

TempDriveC::~TempDriveC() {
    // A folder that is some process's current directory cannot be removed
    // on Windows: leave every folder of the drive first.
    platform::ResetCurrentDirectories();
    Release();
}

void TempDriveC::NoteNew(const std::string& target) const {
    std::error_code ec;
    fs::path path = HostPath(target);
    fs::path outermost;
    while (!path.empty() && !fs::exists(path, ec)) {
        outermost = path;
        if (path == path.parent_path()) break;
        path = path.parent_path();
    }
    if (!outermost.empty()) {
        const std::u8string text = outermost.u8string();
        added_.emplace_back(text.begin(), text.end());
    }
}

std::string TempDriveC::Path(std::string_view relative) const {
    std::string rel(relative);
    if (rel.size() >= 2 && (rel[0] == 'C' || rel[0] == 'c') && rel[1] == ':') rel.erase(0, 2);
    for (auto& c : rel) {
        if (c == '\\') c = '/';
    }
    while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    return rel.empty() ? root_ : root_ + "/" + rel;
}

void TempDriveC::MakeDir(std::string_view relative) const {
    NoteNew(Path(relative));
    fs::create_directories(HostPath(Path(relative)));
}

void TempDriveC::WriteBytes(std::string_view relative, std::string_view bytes) const {
    NoteNew(Path(relative));
    fs::path p = HostPath(Path(relative));
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDriveC::WriteProfile(std::string_view relative, std::string_view text) const {
    WriteBytes(relative, ToCp932(text));
}

std::string ToCp932(std::string_view utf8) {
    return rivo::ToCp932(FromUtf8(utf8));
}

}  // namespace rivo::test
