// The cursor of the embedded engine: the rows of one result, read from its
// SQLite statement as the caller asks for them, or from memory once the
// connection has closed under it.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "db/ado/embedded/engine_database.h"
#include "db/ado/embedded/engine_errors.h"
#include "db/ado/embedded/sqlite_values.h"
#include "db/ado/provider.h"
#include "util/runtime_error.h"
#include "util/text.h"
#include "util/value.h"

namespace rivo::ado::embedded {

// A result read straight from its SQLite statement: each value is
// converted when the caller reads it, and column names and declared types
// are looked at only when first needed. When its connection closes, the
// rows it has left are read into memory and the statement is finalized.
class EmbeddedCursor final : public ProviderCursor {
  public:
    EmbeddedCursor(std::shared_ptr<Database> database, Statement stmt, bool hasRow)
        : database_(std::move(database)),
          stmt_(std::move(stmt)),
          count_(static_cast<size_t>(sqlite3_column_count(stmt_.get()))),
          pending_(hasRow),
          done_(!hasRow) {
        if (done_) sqlite3_reset(stmt_.get());  // releases the read lock at once
        database_->cursors.push_back(this);
    }

    ~EmbeddedCursor() override {
        if (!database_) return;
        auto& cursors = database_->cursors;
        cursors.erase(std::remove(cursors.begin(), cursors.end(), this), cursors.end());
    }

    EmbeddedCursor(const EmbeddedCursor&) = delete;
    EmbeddedCursor& operator=(const EmbeddedCursor&) = delete;

    // Reads the current row and the rest into memory and lets go of the
    // statement and the database. A failure while reading on is kept and
    // raised where the rows read before it end.
    void Detach() noexcept {
        if (!stmt_) return;
        try {
            ReadRest();
        } catch (const std::bad_alloc&) {
            failure_ = RuntimeError(kErrOutOfMemory, ErrorDescription(kErrOutOfMemory));
        }
        stmt_.reset();
        database_.reset();
    }

    const std::vector<std::u16string>& Names() const override {
        if (names_.size() != count_) {
            names_.clear();
            names_.reserve(count_);
            for (size_t i = 0; i < count_; ++i) {
                const char* name = sqlite3_column_name(stmt_.get(), static_cast<int>(i));
                names_.push_back(FromUtf8(name ? name : ""));
            }
        }
        return names_;
    }

    std::vector<FieldInfo> Describe() const override {
        if (!stmt_) return ProviderCursor::Describe();
        std::vector<FieldInfo> fields;
        fields.reserve(count_);
        for (size_t i = 0; i < count_; ++i) {
            fields.push_back(DescribeDeclaredType(
                Names()[i], sqlite3_column_decltype(stmt_.get(), static_cast<int>(i))));
        }
        return fields;
    }

    bool Next(std::vector<Value>& row) override {
        if (!Advance()) return false;
        row.resize(count_);
        for (size_t i = 0; i < count_; ++i) row[i] = Column(i);
        return true;
    }

    bool Advance() override {
        if (done_) return false;
        if (!stmt_) {
            if (rows_.empty()) {
                done_ = true;
                if (failure_) throw *failure_;
                return false;
            }
            current_ = std::move(rows_.front());
            rows_.pop_front();
            return true;
        }
        if (pending_) {
            pending_ = false;
            return true;
        }
        int rc = sqlite3_step(stmt_.get());
        if (rc == SQLITE_ROW) return true;
        done_ = true;
        sqlite3_reset(stmt_.get());
        if (rc != SQLITE_DONE) RaiseStatementError(database_->db, rc);
        return false;
    }

    Value Column(size_t index) const override {
        if (!stmt_) return current_[index];
        if (kinds_.size() != count_) {
            kinds_.clear();
            kinds_.reserve(count_);
            for (size_t i = 0; i < count_; ++i) {
                kinds_.push_back(
                    ColumnKindOf(sqlite3_column_decltype(stmt_.get(), static_cast<int>(i))));
            }
        }
        return ReadColumn(stmt_.get(), static_cast<int>(index), kinds_[index]);
    }

  private:
    void ReadRest() {
        Names();
        if (!done_) {
            if (pending_) {
                rows_.push_back(ReadRow());
            } else {
                current_ = ReadRow();
            }
            pending_ = false;
            for (;;) {
                const int rc = sqlite3_step(stmt_.get());
                if (rc == SQLITE_ROW) {
                    rows_.push_back(ReadRow());
                    continue;
                }
                if (rc != SQLITE_DONE) {
                    try {
                        RaiseStatementError(database_->db, rc);
                    } catch (const RuntimeError& e) {
                        failure_ = e;
                    }
                }
                break;
            }
        }
    }

    std::vector<Value> ReadRow() const {
        std::vector<Value> row;
        row.reserve(count_);
        for (size_t i = 0; i < count_; ++i) row.push_back(Column(i));
        return row;
    }

    std::shared_ptr<Database> database_;
    Statement stmt_;
    size_t count_;
    mutable std::vector<std::u16string> names_;
    mutable std::vector<ColumnKind> kinds_;
    bool pending_;
    bool done_;
    // After the connection closed: the current row, those still to come and
    // the failure that ended reading them.
    std::vector<Value> current_;
    std::deque<std::vector<Value>> rows_;
    std::optional<RuntimeError> failure_;
};

}  // namespace rivo::ado::embedded
