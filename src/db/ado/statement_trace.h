// The statement trace: when RIVO_SQL_TRACE names a file, each command text
// and transaction call that reaches a Connection is appended to it as one
// UTF-8 line "<database> TAB <text exactly as given>". The file is opened
// for each line, so a crash loses nothing already traced.
#pragma once

#include <string_view>

namespace rivo::ado {

void AppendTraceLine(std::u16string_view database, std::u16string_view text);

}  // namespace rivo::ado
