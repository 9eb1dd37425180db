// The previous-instance test: one running copy of the tool per user. The
// first instance holds a per-user name for the life of the process; a later
// one finds it taken. Off Windows the name is an advisory lock on the lock
// file $RIVO_LOCK_FILE when set, else rivo.lock in $XDG_RUNTIME_DIR, else in
// ${XDG_CACHE_HOME:-$HOME/.cache}/rivo; a folder or file that another user
// owns or that group or others may write is unusable, and then a listening
// name in Linux's abstract socket namespace stands in, believed only when
// its listener runs under the same uid, so neither a broken lock path nor
// another user can switch the test off. On Windows it is a named mutex in
// the session's namespace.
#pragma once

#include <string>

namespace rivo::platform {

// The lock file (on Windows, the mutex name) this process uses.
std::string SingleInstanceLockPath();

// The name that stands in for the lock file when the file is unusable: off
// Windows the index-th name tried in the abstract socket namespace (without
// its leading NUL); on Windows the mutex name.
std::string SingleInstanceSocketName(int index);

// Takes the lock (once per process; later calls answer the same). True when
// this process holds it, false when another instance already does.
bool AcquireSingleInstance();

// True when another instance of the tool is already running.
bool PrevInstance();

// Gives the lock up so that a later AcquireSingleInstance tries afresh
// (tests).
void ReleaseSingleInstance();

}  // namespace rivo::platform
