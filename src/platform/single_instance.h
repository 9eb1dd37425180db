// The previous-instance test: one running copy of the tool per user. The
// first instance holds an advisory lock on a per-user lock file for the life
// of the process; a later one finds the lock taken. The lock file is
// $RIVO_LOCK_FILE when set, else rivo.lock in $XDG_RUNTIME_DIR, else
// /tmp/rivo-<uid>.lock. When that file cannot be used, the instance holds a
// per-user name in Linux's abstract socket namespace instead, so the test
// never switches itself off.
#pragma once

#include <string>

namespace rivo::platform {

// The lock file this process uses.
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
