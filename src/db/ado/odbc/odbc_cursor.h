// The rows of one ODBC result: how each column is described and read, and
// the cursor that fetches them from its statement on demand or, once the
// connection is needed for something else, from memory.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/ado/odbc/odbc_api.h"
#include "db/ado/provider.h"
#include "util/runtime_error.h"
#include "util/value.h"

namespace rivo::ado::odbc {

class OdbcSession;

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

class OdbcCursor final : public ProviderCursor {
  public:
    OdbcCursor(std::shared_ptr<OdbcSession> session, SQLHSTMT statement,
               std::vector<ColumnInfo> columns);
    ~OdbcCursor() override;

    const std::vector<std::u16string>& Names() const override { return names_; }
    std::vector<FieldInfo> Describe() const override;
    bool Advance() override;
    Value Column(size_t index) const override { return current_[index].Read(); }
    bool Next(std::vector<Value>& row) override;

    // Reads the remaining rows into memory and gives the statement back. An
    // error on the way is kept for the row where it happened.
    void Drain();

    // The connection closes under the cursor: its unread rows are gone.
    void Detach();

  private:
    void Finish();

    // Fetches a row and takes each of its columns from the driver, in
    // ascending order.
    bool FetchRow(RawRow& row);

    // Calls SQLGetData for a fixed-size C type; false for NULL.
    template <typename T>
    bool GetFixed(SQLUSMALLINT column, SQLSMALLINT cType, T& out);

    // Character data as UTF-16, read in pieces as long as the driver has more.
    std::optional<std::u16string> GetText(SQLUSMALLINT column);

    RawField ReadColumn(SQLUSMALLINT column, const ColumnInfo& info);

    // A column of a fixed-size or character type, read as its own C type.
    Value ReadValue(SQLUSMALLINT column, SQLSMALLINT type);

    std::shared_ptr<OdbcSession> session_;
    SQLHSTMT statement_;
    std::vector<ColumnInfo> columns_;
    std::vector<std::u16string> names_;
    RawRow current_;
    std::deque<RawRow> buffered_;
    std::optional<RuntimeError> pending_;
    std::vector<SQLWCHAR> piece_;
    bool detached_ = false;
};

}  // namespace rivo::ado::odbc
