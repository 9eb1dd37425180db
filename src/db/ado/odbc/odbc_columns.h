// The columns of an ODBC result: how each is described, and how a field
// taken from the driver becomes the Value the ADO library would deliver over
// SQL Server's OLE DB provider.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/ado/odbc/odbc_api.h"
#include "util/value.h"

namespace rivo::ado::odbc {

// How an exact number column is read. SQL Server's money and smallmoney
// arrive as Currency, numeric and decimal as Decimal, as the ADO library
// delivers them over SQL Server's OLE DB provider. Drivers report money as
// SQL_DECIMAL with the type name "money" (precision 19, scale 4; smallmoney
// 10, 4); the SQLite driver reports a declared DECIMAL, NUMERIC or MONEY
// column as text or floating point, so the type name decides first.
enum class ExactKind : uint8_t { None, Decimal, Money };

ExactKind ExactKindOf(SQLSMALLINT type, std::u16string_view typeName, SQLULEN precision,
                      SQLSMALLINT scale);

// One column of a fetched row as the driver gave it. Every column is taken
// from the driver when the row is fetched (drivers without SQL_GD_ANY_ORDER
// hand out columns once each, in ascending order), but an exact number is
// kept as the driver's text and turned into a Value only when the caller
// reads the field: a column nobody reads can never fail a read.
struct RawField {
    ExactKind exact = ExactKind::None;
    Value value;          // the field, unless it is an exact number's text
    std::u16string text;  // an exact number as the driver wrote it

    Value Read() const;
};

using RawRow = std::vector<RawField>;

struct ColumnInfo {
    std::u16string name;
    SQLSMALLINT type = SQL_UNKNOWN_TYPE;
    ExactKind exact = ExactKind::None;
    std::u16string typeName;  // the driver's SQL_DESC_TYPE_NAME
    SQLULEN size = 0;         // SQLDescribeCol's column size
    SQLSMALLINT digits = 0;   // and decimal digits
};

// The columns of the statement's current result, `count` of them.
std::vector<ColumnInfo> DescribeColumns(SQLHSTMT statement, SQLSMALLINT count);

}  // namespace rivo::ado::odbc
