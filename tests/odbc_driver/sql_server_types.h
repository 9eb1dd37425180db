// SQL Server's column types as the "SQL Server" ODBC driver describes them:
// the ODBC type, column size, decimal digits and type name of a declared
// type ("numeric(25,0)", "money", "nvarchar(60)" ...), and the text the
// driver renders a value of that type as.
#pragma once

#include <sql.h>

#include <optional>
#include <string>
#include <string_view>

namespace rivo::mssql_driver {

// How the values of a type are read and converted.
enum class ValueKind { kInteger, kExact, kApproximate, kBit, kDateTime, kGuid, kText };

struct ColumnType {
    std::string typeName;     // SQL_DESC_TYPE_NAME
    SQLSMALLINT sqlType = 0;  // the concise type
    SQLULEN columnSize = 0;   // SQLDescribeCol's ColumnSize
    SQLSMALLINT decimalDigits = 0;
    ValueKind kind = ValueKind::kText;
    bool isUnsigned = false;      // tinyint, and every non-numeric type
    bool fixedPrecScale = false;  // money and smallmoney
    bool wide = false;            // Unicode character data
};

// The driver's description of a declared SQL Server type, or nullopt for a
// type it does not know.
std::optional<ColumnType> DescribeDeclaredType(std::string_view declared);

// SQL_DESC_OCTET_LENGTH and SQL_DESC_DISPLAY_SIZE of a column.
SQLLEN OctetLength(const ColumnType& type);
SQLLEN DisplaySize(const ColumnType& type);

// The value as the driver renders it in text: exact numerics with all the
// scale's digits and no leading zero before the point (".5000"), datetime as
// "yyyy-mm-dd hh:mm:ss.fff", uniqueidentifier in capitals. nullopt when the
// script's value does not fit the type.
std::optional<std::string> RenderValue(const ColumnType& type, std::string_view value);

}  // namespace rivo::mssql_driver
