// ADO's Recordset over a provider cursor: rows are fetched one at a time as
// the caller moves, and a value is read only when the caller asks for it,
// so opening a large result costs one row and a field costs one value.
#include "db/ado/recordset.h"

#include "db/ado/connection.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::ado {

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::SetCursorLocation(int32_t location) {
    if (cursor_) RaiseError(kErrObjectOpen);
    cursorLocation_ = location;
}

void Recordset::Open(const std::u16string& source, const ConnectionRef& activeConnection,
                     int32_t /*cursorType*/, int32_t /*lockType*/, int32_t /*options*/) {
    if (cursor_) RaiseError(kErrObjectOpen);
    std::unique_ptr<ProviderCursor> cursor = Require(activeConnection).OpenCursor(source);
    // A command without rows leaves the record set closed.
    if (cursor) Attach(std::move(cursor));
}

void Recordset::Attach(std::unique_ptr<ProviderCursor> cursor) {
    if (cursor_) RaiseError(kErrObjectOpen);
    bool hasRow = cursor->Advance();
    cursor_ = std::move(cursor);
    bof_ = eof_ = !hasRow;
}

bool Recordset::BOF() const {
    RequireOpen();
    return bof_;
}

bool Recordset::Eof() const {
    RequireOpen();
    return eof_;
}

int32_t Recordset::FieldCount() const {
    RequireOpen();
    return static_cast<int32_t>(cursor_->Names().size());
}

const std::u16string& Recordset::FieldName(int32_t index) const {
    RequireOpen();
    const auto& names = cursor_->Names();
    if (index < 0 || static_cast<size_t>(index) >= names.size()) RaiseError(kErrItemNotFound);
    return names[static_cast<size_t>(index)];
}

FieldInfo Recordset::FieldDescription(int32_t index) const {
    RequireOpen();
    std::vector<FieldInfo> fields = cursor_->Describe();
    if (index < 0 || static_cast<size_t>(index) >= fields.size()) RaiseError(kErrItemNotFound);
    return std::move(fields[static_cast<size_t>(index)]);
}

Value Recordset::Fields(const std::u16string& name) const {
    RequireOpen();
    const auto& names = cursor_->Names();
    for (size_t i = 0; i < names.size(); ++i) {
        if (EqualsIgnoreAsciiCase(names[i], name)) return Fields(static_cast<int32_t>(i));
    }
    RaiseError(kErrItemNotFound);
}

Value Recordset::Fields(int32_t index) const {
    RequireOpen();
    if (index < 0 || static_cast<size_t>(index) >= cursor_->Names().size()) {
        RaiseError(kErrItemNotFound);
    }
    if (bof_ || eof_) RaiseError(kErrNoCurrentRecord);
    return cursor_->Column(static_cast<size_t>(index));
}

void Recordset::MoveNext() {
    RequireOpen();
    if (eof_) RaiseError(kErrNoCurrentRecord);
    bof_ = false;
    if (!cursor_->Advance()) eof_ = true;
}

void Recordset::Close() {
    RequireOpen();
    cursor_.reset();
    bof_ = eof_ = true;
}

void Recordset::RequireOpen() const {
    if (!cursor_) RaiseError(kErrObjectClosed);
}

}  // namespace rivo::ado
