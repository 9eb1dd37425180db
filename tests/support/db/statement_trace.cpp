// A temporary statement-trace file for tests.
#include "support/db/statement_trace.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/platform/env.h"
#include "support/platform/temp_folder.h"

namespace rivo::test {

namespace fs = std::filesystem;

StatementTrace::StatementTrace() : file_(MakeTempFile("rivo-trace")) {
    if (auto old = GetEnv("RIVO_SQL_TRACE")) {
        previous_ = *old;
        hadPrevious_ = true;
    }
    SetEnv("RIVO_SQL_TRACE", file_.c_str());
}

StatementTrace::~StatementTrace() {
    SetEnv("RIVO_SQL_TRACE", hadPrevious_ ? previous_.c_str() : nullptr);
    std::error_code ec;
    fs::remove(fs::path(std::u8string(file_.begin(), file_.end())), ec);
}

std::vector<std::string> StatementTrace::Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(fs::path(std::u8string(file_.begin(), file_.end())), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace rivo::test
