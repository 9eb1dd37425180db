// SQLGetData's conversions of a value, held as the text the "SQL Server"
// driver renders it in, to the C types an application asks for.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "script.h"
#include "sql_server_types.h"

namespace rivo::mssql_driver {

// The C type SQL_C_DEFAULT stands for with a column of this type.
SQLSMALLINT DefaultCType(const ColumnType& type);

bool IsCharacterCType(SQLSMALLINT cType);

// The bytes of a value for SQL_C_CHAR (UTF-8) or SQL_C_WCHAR (UTF-16).
std::string CharacterBytes(SQLSMALLINT cType, const std::string& value);

// Converts a value to a fixed-size C type in `target`. Returns SQL_SUCCESS,
// SQL_SUCCESS_WITH_INFO or SQL_ERROR with the records (driver messages
// without prefix) in `records`; `size` gets the size written.
SQLRETURN ConvertFixed(const ColumnType& type, const std::string& value, SQLSMALLINT cType,
                       SQLPOINTER target, SQLLEN& size, std::vector<DiagRecord>& records);

}  // namespace rivo::mssql_driver
