// ADO's Recordset as the system uses it: opened on a command text through a
// connection, read row by row with BOF / EOF / Fields / MoveNext, closed.
// Members used on a closed record set raise 3704; a field read with no
// current row raises 3021; an unknown field name raises 3265.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/ado/provider.h"
#include "db/ado/types.h"
#include "util/value.h"

namespace rivo::ado {

class Recordset {
  public:
    Recordset();
    ~Recordset();

    int32_t CursorLocation() const { return cursorLocation_; }
    void SetCursorLocation(int32_t location);  // 3705 while open

    void Open(const std::u16string& source, const ConnectionRef& activeConnection,
              int32_t cursorType = adOpenForwardOnly, int32_t lockType = adLockReadOnly,
              int32_t options = adCmdUnspecified);
    // Adopts the rows of an executed command (Connection::Execute).
    void Attach(std::unique_ptr<ProviderCursor> cursor);

    bool BOF() const;
    // "EOF" is a macro of the C library, hence the spelling.
    bool Eof() const;
    int32_t FieldCount() const;
    const std::u16string& FieldName(int32_t index) const;
    // The provider's description of a field (its name, type name, size and
    // digits); 3265 for an index out of range.
    FieldInfo FieldDescription(int32_t index) const;
    Value Fields(const std::u16string& name) const;
    Value Fields(int32_t index) const;
    void MoveNext();
    void Close();
    int32_t State() const { return cursor_ ? adStateOpen : adStateClosed; }

  private:
    void RequireOpen() const;

    int32_t cursorLocation_ = adUseServer;
    std::unique_ptr<ProviderCursor> cursor_;
    bool bof_ = true;
    bool eof_ = true;
};

}  // namespace rivo::ado
