// The six database servers, the fixed login and the local store id.
#pragma once

namespace rivo {

class Shell;

// Reads the server names from the installation profile (complaining about
// missing ones in one message box titled "Common"), fixes the login and
// takes the store id from MSLOCL's MlMsno when the profile gave none.
void Get_DbInfo(Shell& shell);

}  // namespace rivo
