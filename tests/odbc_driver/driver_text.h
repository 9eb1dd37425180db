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

namespace rivo::mssql_driver {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// A wide argument with its length in characters (SQL_NTS: up to the NUL).
std::string FromWide(const SQLWCHAR* text, SQLINTEGER length);

// Fields of a script or log line are separated by TAB; inside a field "\\",
// "\t", "\n" and "\r" stand for themselves and a field of "\N" alone is NULL.
std::string EscapeField(std::string_view field);
std::optional<std::string> UnescapeField(std::string_view field);
std::vector<std::optional<std::string>> SplitLine(std::string_view line);

std::string Lower(std::string_view text);
std::string Trim(std::string_view text);

}  // namespace rivo::mssql_driver
