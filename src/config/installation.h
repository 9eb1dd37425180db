// Finding which variant of the host suite is installed.
#pragma once

namespace rivo {

// Probes the six installation directories in order and fixes IniDrive,
// IniSubDir, IniName and MiseID; IniDrive stays "" when none is accepted.
void Get_Install();

}  // namespace rivo
