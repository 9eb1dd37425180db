// The cursor over sys.database_files' rows in memory.
#include "db/ado/embedded/catalog_cursor.h"

#include <string>
#include <utility>
#include <vector>

#include "db/ado/embedded/sqlite_values.h"
#include "util/text.h"

namespace rivo::ado::embedded {

namespace {

// The view's column names and the kinds of their values, made once.
struct Columns {
    std::vector<std::u16string> names;
    std::vector<ColumnKind> kinds;
};

const Columns& ViewColumns() {
    static const Columns columns = [] {
        Columns made;
        for (const CatalogColumn& column : DatabaseFilesColumns()) {
            made.names.push_back(FromUtf8(column.name));
            made.kinds.push_back(ColumnKindOf(column.type));
        }
        return made;
    }();
    return columns;
}

class DatabaseFilesCursor final : public ProviderCursor {
  public:
    DatabaseFilesCursor(CatalogRows rows, std::string_view database)
        : rows_(std::move(rows)),
          database_(database),
          names_(ViewColumns().names),
          kinds_(ViewColumns().kinds) {}

    const std::vector<std::u16string>& Names() const override { return names_; }

    std::vector<FieldInfo> Describe() const override {
        const std::span<const CatalogColumn> columns = DatabaseFilesColumns();
        std::vector<FieldInfo> fields;
        fields.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            fields.push_back(DescribeDeclaredType(names_[i], columns[i].type));
        }
        return fields;
    }

    bool Next(std::vector<Value>& row) override {
        if (!Advance()) return false;
        row.resize(names_.size());
        for (size_t i = 0; i < names_.size(); ++i) row[i] = Column(i);
        return true;
    }

    bool Advance() override {
        const std::vector<std::string>& names = rows_.databaseFileNames;
        size_t row = started_ ? current_ + 1 : 0;
        started_ = true;
        while (row < names.size() && !EqualsIgnoreAsciiCase(names[row], database_)) ++row;
        current_ = row;
        return row < names.size();
    }

    // A row holds the database's name first, then the view's columns.
    Value Column(size_t index) const override {
        const CatalogCell& cell = rows_.databaseFiles[current_][index + 1];
        switch (cell.type) {
            case SQLITE_INTEGER:
                return IntegerValue(cell.integer, kinds_[index]);
            case SQLITE_TEXT:
            case SQLITE_BLOB:
                return TextValue(cell.text, kinds_[index]);
            default:
                return Value::Null();
        }
    }

  private:
    CatalogRows rows_;  // the database's own
    std::string database_;
    const std::vector<std::u16string>& names_;
    const std::vector<ColumnKind>& kinds_;
    bool started_ = false;
    size_t current_ = 0;
};

}  // namespace

std::unique_ptr<ProviderCursor> ReadDatabaseFiles(const ServerFolder& folder,
                                                  std::string_view database) {
    // Only the database asked for has its row made, not the rows of both
    // tables for every database of the server.
    return std::make_unique<DatabaseFilesCursor>(MakeCatalogRows(folder, database), database);
}

}  // namespace rivo::ado::embedded
