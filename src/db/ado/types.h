// ADO's enumerations and object references as the system uses them. A
// variable that "may hold no object" is a shared_ptr that may be empty; a
// member used through an empty one raises error 91.
#pragma once

#include <cstdint>
#include <memory>

namespace rivo::ado {

enum ObjectStateEnum : int32_t { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocationEnum : int32_t { adUseServer = 2, adUseClient = 3 };
enum CursorTypeEnum : int32_t {
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3
};
enum LockTypeEnum : int32_t { adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3 };
inline constexpr int32_t adCmdUnspecified = -1;
inline constexpr int32_t adOptionUnspecified = -1;

class Connection;
class Recordset;
using ConnectionRef = std::shared_ptr<Connection>;
using RecordsetRef = std::shared_ptr<Recordset>;

}  // namespace rivo::ado
