// The previous-instance test: one running copy of the tool per user. The
// first instance holds a per-user name for the life of the process; a later
// one finds it taken. Off Windows the name is an advisory lock on the lock
// file $RIVO_LOCK_FILE when set, else rivo.lock in $XDG_RUNTIME_DIR, else
// /tmp/rivo-<uid>.lock; when that file cannot be used, a per-user name in
// Linux's abstract socket namespace instead, so the test never switches
// itself off. On Windows it is a named mutex in the session's namespace.
#pragma once

#include <string>

namespace rivo::platform {

// The lock file (on Windows, the mutex name) this process uses.
std::string SingleInstanceLockPath();

// Takes the lock (once per process; later calls answer the same). True when
// this process holds it, false when another instance already does.
bool AcquireSingleInstance();

// True when another instance of the tool is already running.
bool PrevInstance();

// Gives the lock up so that a later AcquireSingleInstance tries afresh
// (tests).
void ReleaseSingleInstance();

}  // namespace rivo::platform
