// Read-only database files on Windows: the read-only attribute is all the
// engine looks at, as the server it stands for did; access control is left
// to opening.
#include <windows.h>

#include "db/ado/embedded/read_only_file.h"
#include "platform/wide.h"
#include "util/text.h"

namespace rivo::ado::embedded {

bool IsReadOnlyFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(platform::Wide(FromUtf8(path)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace rivo::ado::embedded
