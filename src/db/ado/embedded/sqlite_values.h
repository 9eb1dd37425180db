// How the embedded engine turns SQLite column values into Values, reading
// the column's declared type as SQL Server's: INTEGER to Long (Integer for a
// SMALLINT or TINYINT column), REAL to Double, TEXT to String, NULL to Null;
// a column declared with DATE or TIME gives a Date parsed from its text, one
// declared MONEY or SMALLMONEY gives Currency, NUMERIC(p,s) or DECIMAL(p,s)
// a Decimal, BIT a Boolean.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string_view>

#include "db/ado/provider.h"
#include "util/value.h"

namespace rivo::ado {

enum class ColumnKind : uint8_t { Plain, SmallInt, DateTime, Money, Decimal, Bit };

// The kind of a column from its declared type (nullptr for an expression).
ColumnKind ColumnKindOf(const char* declaredType);

// How SQL Server's driver would describe a column of this declared type:
// its type name ("INTEGER" is "int"), column size and decimal digits, from
// the declared parameters (NUMERIC(3,0), VARCHAR(10)) or the fixed ones of
// SQL Server's types (smallint 5, datetime 23 and 3, money 19 and 4). An
// expression (nullptr) or a type SQL Server has not keeps its declared
// name with size and digits 0.
FieldInfo DescribeDeclaredType(std::u16string name, const char* declaredType);

// A date, a date and time or a time of day written as yyyy/mm/dd or
// yyyy-mm-dd, optionally followed by a blank or "T" and hh:mm[:ss[.fff]].
std::optional<DateTime> ParseDateText(std::string_view text);

// The value of column `i` of the current row of `stmt`.
Value ReadColumn(sqlite3_stmt* stmt, int i, ColumnKind kind);

// The value an integer or a text (or a blob's bytes) stored in a column of
// this kind reads as: what ReadColumn gives for a column of that type.
Value IntegerValue(sqlite3_int64 v, ColumnKind kind);
Value TextValue(std::string_view bytes, ColumnKind kind);

}  // namespace rivo::ado
