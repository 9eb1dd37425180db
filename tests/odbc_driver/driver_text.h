// Text helpers of the SQL Server test driver: UTF-8 inside the driver,
// UTF-16 (two-byte SQLWCHAR, as unixODBC's driver manager hands it over)
// at the wide entry points, and the escaping of the script and log lines.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "line_escape.h"

namespace rivo::mssql_driver {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// A wide argument with its length in characters (SQL_NTS: up to the NUL).
std::string FromWide(const SQLWCHAR* text, SQLINTEGER length);

// A script field: its text, or nullopt for the NULL marker "\N".
std::optional<std::string> UnescapeField(std::string_view field);
std::vector<std::optional<std::string>> SplitLine(std::string_view line);

std::string Lower(std::string_view text);
std::string Trim(std::string_view text);

}  // namespace rivo::mssql_driver
