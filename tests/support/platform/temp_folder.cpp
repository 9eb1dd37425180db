// Unique temporary folders and files: a random name is tried until one is
// created that did not exist before.
#include "support/platform/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace rivo::test {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path Candidate(const std::string& stem) {
    static std::mt19937_64 random{std::random_device{}()};
    static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = stem + "-";
    for (int i = 0; i < 10; ++i) name += kDigits[random() % (sizeof kDigits - 1)];
    return fs::temp_directory_path() / name;
}

}  // namespace

std::string MakeTempFolder(const std::string& stem) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path path = Candidate(stem);
        std::error_code ec;
        if (fs::create_directory(path, ec)) return Utf8(path);
    }
    throw std::runtime_error("cannot create a temporary folder");
}

std::string MakeTempFile(const std::string& stem) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path path = Candidate(stem);
        std::error_code ec;
        if (fs::exists(path, ec)) continue;
        std::ofstream out(path, std::ios::binary);
        if (out) return Utf8(path);
    }
    throw std::runtime_error("cannot create a temporary file");
}

}  // namespace rivo::test
