// Appending lines to the statement trace file.
#include "db/ado/statement_trace.h"

#include <string>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "util/text.h"

namespace rivo::ado {

void AppendTraceLine(std::u16string_view database, std::u16string_view text) {
    const std::u16string path = platform::Environ(u"RIVO_SQL_TRACE");
    if (path.empty()) return;
    std::string line = ToUtf8(database);
    line += '\t';
    line += ToUtf8(text);
    line += '\n';
    platform::AppendToHostFile(path, line);
}

}  // namespace rivo::ado
