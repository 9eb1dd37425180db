// A SQLite VFS for fault tests: it wraps the default unix VFS and counts every
// xWrite and xSync call across all files (database files and their journals
// alike). At the N-th call it either ends the process at once, as a power cut
// or a killed process would, or makes that one call fail with an I/O error.
// Only the test child that runs the execute path registers it; the tool
// itself never links it.
#pragma once

namespace rivo::test {

// IoError fails the call with SQLITE_IOERR_WRITE or SQLITE_IOERR_FSYNC;
// DiskFull fails a write with SQLITE_FULL, as a full disk does (a sync
// still fails with SQLITE_IOERR_FSYNC). LockError counts the file-lock calls
// (xLock and xUnlock) instead of writes and syncs, and fails the N-th with
// SQLITE_IOERR_LOCK or SQLITE_IOERR_UNLOCK without taking or releasing it.
enum class FaultMode { Off, Crash, IoError, DiskFull, LockError };

// Status with which the crash mode ends the process.
inline constexpr int kFaultCrashStatus = 86;

// Registers the counting VFS as SQLite's default. `at` is the 1-based number
// of the write or sync call that meets the fault. In the I/O error modes a `crashAfter` above 0
// also ends the process that many calls later (while the failed change is being undone). Call
// before any database is opened. Each fault, when it happens, is announced on standard error by one
// line beginning "fault-vfs: ".
void InstallFaultVfs(FaultMode mode, long at, long crashAfter = 0);

// Reads RIVO_TEST_VFS_MODE ("crash", "ioerr", "full", "lock"; anything else
// is off),
// RIVO_TEST_VFS_AT and RIVO_TEST_VFS_CRASH_AFTER and installs the VFS when a
// mode is given.
void InstallFaultVfsFromEnvironment();

}  // namespace rivo::test
