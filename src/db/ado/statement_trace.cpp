// Appending lines to the statement trace file.
#include "db/ado/statement_trace.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "util/text.h"

namespace rivo::ado {

void AppendTraceLine(std::u16string_view database, std::u16string_view text) {
    const char* path = std::getenv("RIVO_SQL_TRACE");
    if (!path || !*path) return;
    std::string line = ToUtf8(database);
    line += '\t';
    line += ToUtf8(text);
    line += '\n';
    // One write of the whole line in append mode keeps lines whole.
    if (FILE* file = std::fopen(path, "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

}  // namespace rivo::ado
