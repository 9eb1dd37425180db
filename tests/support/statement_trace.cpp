// A temporary statement-trace file for tests.
#include "support/statement_trace.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace rivo::test {

namespace fs = std::filesystem;

StatementTrace::StatementTrace() {
    std::string templ = (fs::temp_directory_path() / "rivo-trace-XXXXXX").string();
    const int fd = mkstemp(templ.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    file_ = templ;
    if (const char* old = getenv("RIVO_SQL_TRACE")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    setenv("RIVO_SQL_TRACE", file_.c_str(), 1);
}

StatementTrace::~StatementTrace() {
    if (hadPrevious_) {
        setenv("RIVO_SQL_TRACE", previous_.c_str(), 1);
    } else {
        unsetenv("RIVO_SQL_TRACE");
    }
    std::error_code ec;
    fs::remove(file_, ec);
}

std::vector<std::string> StatementTrace::Lines() const {
    std::vector<std::string> lines;
    std::ifstream in(file_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace rivo::test
