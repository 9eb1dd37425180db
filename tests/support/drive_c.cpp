// Temporary drive C folders for tests.
#include "support/drive_c.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "config/globals.h"
#include "platform/file_system.h"
#include "tax/tax_globals.h"

namespace rivo::test {

namespace fs = std::filesystem;

TempDriveC::TempDriveC() {
    std::string templ = (fs::temp_directory_path() / "rivo-drive-c-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    root_ = templ;
    if (const char* old = getenv("RIVO_DRIVE_C")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    setenv("RIVO_DRIVE_C", root_.c_str(), 1);
    ResetConfigGlobals();
    ResetTaxGlobals();
    platform::ResetCurrentDirectories();
}

TempDriveC::~TempDriveC() {
    std::error_code ec;
    fs::remove_all(root_, ec);
    if (hadPrevious_) {
        setenv("RIVO_DRIVE_C", previous_.c_str(), 1);
    } else {
        unsetenv("RIVO_DRIVE_C");
    }
    platform::ResetCurrentDirectories();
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
    fs::create_directories(Path(relative));
}

void TempDriveC::WriteBytes(std::string_view relative, std::string_view bytes) const {
    fs::path p = Path(relative);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDriveC::WriteProfile(std::string_view relative, std::string_view text) const {
    WriteBytes(relative, ToCp932(text));
}

std::string ToCp932(std::string_view utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv CP932 unavailable");
    std::string in(utf8);
    std::string out(in.size() * 2 + 16, '\0');
    char* inp = in.data();
    size_t inLeft = in.size();
    char* outp = out.data();
    size_t outLeft = out.size();
    size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("text not representable in CP932");
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace rivo::test
