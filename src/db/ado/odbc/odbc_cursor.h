// The rows of one ODBC result: the cursor that fetches them from its
// statement on demand or, once the connection is needed for something else,
// from memory.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/ado/odbc/odbc_api.h"
#include "db/ado/odbc/odbc_columns.h"
#include "db/ado/provider.h"
#include "util/runtime_error.h"
#include "util/value.h"

namespace rivo::ado::odbc {

class OdbcSession;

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
