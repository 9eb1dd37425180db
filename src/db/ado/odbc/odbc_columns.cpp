// Describing the columns of an ODBC result and turning each field into the
// Value the ADO library would deliver over SQL Server's OLE DB provider.
#include "db/ado/odbc/odbc_columns.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "db/ado/odbc/odbc_diagnostics.h"
#include "util/currency.h"
#include "util/decimal.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado::odbc {

ExactKind ExactKindOf(SQLSMALLINT type, std::u16string_view typeName, SQLULEN precision,
                      SQLSMALLINT scale) {
    std::u16string name = AsciiLower(typeName);
    for (std::u16string_view stem : {u"money", u"smallmoney"}) {
        if (StartsWith(name, stem)) return ExactKind::Money;
    }
    for (std::u16string_view stem : {u"decimal", u"numeric"}) {
        if (StartsWith(name, stem)) return ExactKind::Decimal;
    }
    if (type == SQL_DECIMAL || type == SQL_NUMERIC) {
        bool moneyShape = scale == 4 && (precision == 19 || precision == 10);
        return name.empty() && moneyShape ? ExactKind::Money : ExactKind::Decimal;
    }
    return ExactKind::None;
}

namespace {

// A numeric or decimal column's text as a Decimal. SQL Server's numeric holds
// up to 38 digits, a Decimal 96 bits (28 or 29 digits): a value whose whole
// part does not fit becomes a Double, which keeps its magnitude and never
// fails the read (the tool reads no such column; the catalog's log sequence
// numbers are numeric(25,0) and fit). Text with an exponent (from a driver
// that renders decimals as floating point) is read as a Double too. Text of
// any other form is refused (13), so no NaN or infinity ever comes from a
// numeric column.
Value DecimalFromText(const std::u16string& text) {
    if (std::optional<Decimal> d = Decimal::Parse(text)) return Value::FromDecimal(*d);
    return Value::Double(ParseDriverNumber(text));
}

}  // namespace

Value RawField::Read() const {
    switch (exact) {
        case ExactKind::Decimal:
            return DecimalFromText(text);
        case ExactKind::Money:
            return Value::FromCurrency(ParseCurrency(text));
        case ExactKind::None:
            break;
    }
    return value;
}

std::vector<ColumnInfo> DescribeColumns(SQLHSTMT statement, SQLSMALLINT count) {
    std::vector<ColumnInfo> columns;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        std::vector<SQLWCHAR> name(256);
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;  // the precision of an exact number, digits its scale
        SQLRETURN rc =
            SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                            &nameLength, &type, &size, &digits, &nullable);
        if (SQL_SUCCEEDED(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.resize(static_cast<size_t>(nameLength) + 1);
            rc = SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                 &nameLength, &type, &size, &digits, &nullable);
        }
        if (!SQL_SUCCEEDED(rc)) RaiseDiagnostic(SQL_HANDLE_STMT, statement, false);
        size_t used =
            std::min(static_cast<size_t>(std::max<SQLSMALLINT>(nameLength, 0)), name.size() - 1);
        // The declared type name; a driver that cannot tell leaves it empty.
        SQLWCHAR typeName[64] = {};
        SQLSMALLINT typeNameBytes = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(statement, i, SQL_DESC_TYPE_NAME, typeName,
                                            sizeof typeName, &typeNameBytes, nullptr))) {
            typeName[0] = 0;
        }
        typeName[63] = 0;
        const std::u16string typeText(reinterpret_cast<const char16_t*>(typeName));
        columns.push_back({std::u16string(reinterpret_cast<const char16_t*>(name.data()), used),
                           type, ExactKindOf(type, typeText, size, digits), typeText, size,
                           digits});
    }
    return columns;
}

}  // namespace rivo::ado::odbc
