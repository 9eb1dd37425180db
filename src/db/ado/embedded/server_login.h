// Logins to the embedded engine's servers.
#pragma once

#include <sqlite3.h>

#include <string>

#include "db/ado/embedded/server_folder.h"
#include "db/ado/provider.h"

namespace rivo::ado::embedded {

// Logins: a server whose master.db holds syslogins(name, password) admits
// only the logins listed there; a server without the table admits everyone.
// A refused login raises the provider's login error, a master database that
// is busy its time-out, one that cannot be read the connection error.
void CheckLogin(const ServerFolder& folder, const ConnectionParams& params);

// The same check on a connection that has the server's master database
// attached as `schema` (its schema already read): true when the table gave
// its answer (a refused login raises the login error), false when it could
// not be read there, so that CheckLogin must tell. Memory that runs out is
// raised as such.
bool CheckLoginAttached(sqlite3* db, const std::string& schema, const ConnectionParams& params);

}  // namespace rivo::ado::embedded
