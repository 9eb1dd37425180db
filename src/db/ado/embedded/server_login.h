// Logins to the embedded engine's servers.
#pragma once

#include "db/ado/embedded/server_folder.h"
#include "db/ado/provider.h"

namespace rivo::ado::embedded {

// Logins: a server whose master.db holds syslogins(name, password) admits
// only the logins listed there; a server without the table admits everyone.
// A refused login raises the provider's login error, a master database that
// is busy its time-out, one that cannot be read the connection error.
void CheckLogin(const ServerFolder& folder, const ConnectionParams& params);

}  // namespace rivo::ado::embedded
