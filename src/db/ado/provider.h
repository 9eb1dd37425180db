// The provider seam of the ADO stand-in: a Connection hands its commands to
// one provider, chosen when it opens (the embedded SQLite engine, or ODBC).
// Providers report failures as RuntimeError with the provider's negative
// error number and its own message.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "util/value.h"

namespace rivo::ado {

// The items of an ADO connection string ("Provider=SQLOLEDB;server=...").
struct ConnectionParams {
    std::u16string provider;
    std::u16string server;
    std::u16string uid;
    std::u16string pwd;
    std::u16string database;
    std::map<std::u16string, std::u16string> items;  // every item, key in lower case
    int32_t connectionTimeout = 15;                  // seconds
    int32_t commandTimeout = 30;                     // seconds
};

// Splits a connection string into its items (keys without regard to case).
ConnectionParams ParseConnectionString(const std::u16string& connectionString);

// One column of a result as the provider describes it (ADO's Field's Name,
// Type name, DefinedSize and NumericScale, in ODBC's terms): the server's
// type name ("smallint", "numeric", "varchar"), the column size (characters
// of a text, digits of a number) and the decimal digits (a number's scale,
// a date's fraction of seconds).
struct FieldInfo {
    std::u16string name;
    std::u16string typeName;
    int32_t size = 0;
    int16_t digits = 0;
};

// Rows of one result, fetched on demand.
class ProviderCursor {
  public:
    virtual ~ProviderCursor() = default;
    virtual const std::vector<std::u16string>& Names() const = 0;
    // The columns' descriptions; a provider that has none gives the names.
    virtual std::vector<FieldInfo> Describe() const {
        std::vector<FieldInfo> fields;
        for (const auto& name : Names()) fields.push_back({name, {}, 0, 0});
        return fields;
    }
    // Fetches the next row into `row`; false at the end.
    virtual bool Next(std::vector<Value>& row) = 0;

    // Moves to the next row (false at the end) whose values Column() then
    // reads one at a time. A provider that can read a single column of its
    // current row overrides both, so that a caller pays only for the values
    // it reads; the defaults fetch the whole row through Next.
    virtual bool Advance() { return Next(row_); }
    virtual Value Column(size_t index) const { return row_[index]; }

  private:
    std::vector<Value> row_;
};

class Provider {
  public:
    virtual ~Provider() = default;
    virtual void Open(const ConnectionParams& params) = 0;
    virtual void Close() = 0;
    // Runs one command. Returns its rows when it yields a result set (else
    // nullptr) and stores the number of records it changed in *affected:
    // -1 when the command changes none by nature (a SELECT) or when the
    // server did not report the number (SQL Server with NOCOUNT on), so
    // -1 never means "no record".
    virtual std::unique_ptr<ProviderCursor> Execute(const std::u16string& text,
                                                    int32_t* affected) = 0;
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;
    virtual void SetCommandTimeout(int32_t seconds) = 0;
};

std::unique_ptr<Provider> MakeEmbeddedProvider();
// `options` are appended to the ODBC connection string as they are.
std::unique_ptr<Provider> MakeOdbcProvider(const std::u16string& driver,
                                           const std::u16string& options = {});

// Makes the provider of every connection opened from now on; an empty
// function gives the choice back to the environment (the embedded engine,
// or ODBC with RIVO_ODBC_DRIVER). Tests use it to put a provider with a
// driver's behaviour (a row count it does not report) in front of the
// embedded engine.
using ProviderFactory = std::function<std::unique_ptr<Provider>()>;
void SetProviderFactory(ProviderFactory factory);

}  // namespace rivo::ado
