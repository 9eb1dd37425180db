// Write access on Windows: the read-only attribute is all the engine looks
// at, as the server it stands for did; access control is left to opening.
#include "db/ado/embedded/read_only_file.h"

namespace rivo::ado::embedded {

bool WriteAccessDenied(const std::string& /*path*/) {
    return false;
}

}  // namespace rivo::ado::embedded
