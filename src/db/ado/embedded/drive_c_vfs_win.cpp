// The embedded engine's VFS on Windows: the system resolves drive C paths
// itself, so SQLite's own VFS opens the database files.
#include "db/ado/embedded/drive_c_vfs.h"

namespace rivo::ado {

const char* DriveCVfsName() {
    return nullptr;
}

}  // namespace rivo::ado
