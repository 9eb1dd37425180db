// The six database servers, the fixed login and the local store id.
#pragma once

#include <functional>
#include <string>

namespace rivo {

// Where Get_DbInfo's complaint goes: a text and the title of its message
// box. The window hands it its message box.
using DbInfoComplaint =
    std::function<void(const std::u16string& text, const std::u16string& title)>;

// Reads the server names from the installation profile (complaining about
// missing ones once, titled "Common"), fixes the login and takes the store
// id from MSLOCL's MlMsno when the profile gave none.
void Get_DbInfo(const DbInfoComplaint& complain);

}  // namespace rivo
