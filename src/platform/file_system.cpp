// Placeholder until the drive C stand-in lands.
#include "platform/file_system.h"

namespace rivo::platform {
void ResetCurrentDirectories() {}
}  // namespace rivo::platform
