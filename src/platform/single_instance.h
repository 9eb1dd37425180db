// The previous-instance test: one running copy of the tool per user. The
// first instance holds per-user names for the life of the process; a later
// one finds one of them taken. Off Windows the names are advisory locks on
// the lock file $RIVO_LOCK_FILE when it is set and usable, else on rivo.lock
// in $XDG_RUNTIME_DIR (when that folder exists) and in
// ${XDG_CACHE_HOME:-$HOME/.cache}/rivo, and always listening names in
// Linux's abstract socket namespace, believed only when their listener runs
// under the same uid; folders are reached without following links, and a
// folder or file that another user owns or could replace, or a file others
// may read, is unusable. So neither a broken lock path, nor an XDG setting,
// nor another user can switch the test off. On Windows it is a named mutex
// in the session's namespace.
//
// Order: the test must be decided before the window system starts (on
// Linux, before QApplication exists). Starting it may make folders the test
// looks at (Qt makes a missing XDG_RUNTIME_DIR), takes time and may print;
// a second instance must end before any of that, touching nothing.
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
// this process holds it, false when another instance already does. Raises
// run-time error 57 (7) when descriptors (memory) run out on the way.
bool AcquireSingleInstance();

// True when another instance of the tool is already running.
bool PrevInstance();

// Gives the lock up so that a later AcquireSingleInstance tries afresh
// (tests).
void ReleaseSingleInstance();

}  // namespace rivo::platform
