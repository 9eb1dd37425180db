// The counting fault VFS of the tests.
#include "faults/fault_vfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rivo::test {

namespace {

struct FaultState {
    FaultMode mode = FaultMode::Off;
    long at = 0;
    long crashAfter = 0;
    std::atomic<long> calls{0};
    sqlite3_vfs* real = nullptr;
};

FaultState& State() {
    static FaultState state;
    return state;
}

// A file of the wrapping VFS: the real file's handle follows it in memory.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

void Announce(const char* what, sqlite3_file* f, long n) {
    const char* name = reinterpret_cast<FaultFile*>(f)->name;
    std::string line = std::string("fault-vfs: ") + what + " at call " + std::to_string(n) + " (" +
                       (name ? name : "(temporary)") + ")\n";
    // write(2) directly: the crash mode ends the process before any buffer
    // would be flushed.
    ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

// Counts one write or sync; true when this call is the one that meets the
// fault in the failing modes (the crash mode never returns from it).
bool MeetsFault(sqlite3_file* f, const char* kind) {
    FaultState& s = State();
    if (s.mode == FaultMode::LockError) return false;
    const long n = ++s.calls;
    const bool failing = s.mode == FaultMode::IoError || s.mode == FaultMode::DiskFull;
    if (failing && s.crashAfter > 0 && n == s.at + s.crashAfter) {
        Announce((std::string("process ended before ") + kind).c_str(), f, n);
        _exit(kFaultCrashStatus);
    }
    if (s.mode == FaultMode::Off || n != s.at) return false;
    if (s.mode == FaultMode::Crash) {
        Announce((std::string("process ended before ") + kind).c_str(), f, n);
        _exit(kFaultCrashStatus);
    }
    const bool full = s.mode == FaultMode::DiskFull && std::string(kind) == "write";
    Announce((std::string(full ? "disk full on " : "I/O error on ") + kind).c_str(), f, n);
    return true;
}

int FaultClose(sqlite3_file* f) {
    sqlite3_file* real = Real(f);
    int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}

int FaultRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}

int FaultWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    if (MeetsFault(f, "write")) {
        return State().mode == FaultMode::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}

int FaultTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}

int FaultSync(sqlite3_file* f, int flags) {
    if (MeetsFault(f, "sync")) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}

int FaultFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}

// Counts one lock or unlock call in the lock-error mode; true when this is
// the call that fails. The failing call does nothing, as a lock request the
// system refused.
bool MeetsLockFault(sqlite3_file* f, const char* kind) {
    FaultState& s = State();
    if (s.mode != FaultMode::LockError) return false;
    const long n = ++s.calls;
    if (n != s.at) return false;
    Announce((std::string("I/O error on ") + kind).c_str(), f, n);
    return true;
}

int FaultLock(sqlite3_file* f, int level) {
    if (MeetsLockFault(f, "lock")) return SQLITE_IOERR_LOCK;
    return Real(f)->pMethods->xLock(Real(f), level);
}

int FaultUnlock(sqlite3_file* f, int level) {
    if (MeetsLockFault(f, "unlock")) return SQLITE_IOERR_UNLOCK;
    return Real(f)->pMethods->xUnlock(Real(f), level);
}

int FaultCheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}

int FaultFileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}

int FaultSectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}

int FaultDeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}

int FaultShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}

int FaultShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}

void FaultShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}

int FaultShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Memory-mapped reads are declined, so that every page goes through xRead
// and every change through xWrite.
int FaultFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}

int FaultUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

const sqlite3_io_methods kFaultMethods = {
    3,
    FaultClose,
    FaultRead,
    FaultWrite,
    FaultTruncate,
    FaultSync,
    FaultFileSize,
    FaultLock,
    FaultUnlock,
    FaultCheckReservedLock,
    FaultFileControl,
    FaultSectorSize,
    FaultDeviceCharacteristics,
    FaultShmMap,
    FaultShmLock,
    FaultShmBarrier,
    FaultShmUnmap,
    FaultFetch,
    FaultUnfetch,
};

int FaultOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* f = reinterpret_cast<FaultFile*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->name = name;
    file->pMethods = nullptr;
    int rc = real->xOpen(real, name, f->real, flags, outFlags);
    if (f->real->pMethods != nullptr) file->pMethods = &kFaultMethods;
    return rc;
}

int FaultDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xDelete(real, name, syncDir);
}

int FaultAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xAccess(real, name, flags, out);
}

int FaultFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xFullPathname(real, name, size, out);
}

void* FaultDlOpen(sqlite3_vfs* vfs, const char* name) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xDlOpen(real, name);
}

void FaultDlError(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    real->xDlError(real, size, out);
}

void (*FaultDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xDlSym(real, handle, symbol);
}

void FaultDlClose(sqlite3_vfs* vfs, void* handle) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    real->xDlClose(real, handle);
}

int FaultRandomness(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xRandomness(real, size, out);
}

int FaultSleep(sqlite3_vfs* vfs, int microseconds) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xSleep(real, microseconds);
}

int FaultCurrentTime(sqlite3_vfs* vfs, double* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xCurrentTime(real, out);
}

int FaultGetLastError(sqlite3_vfs* vfs, int size, char* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}

int FaultCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return real->xCurrentTimeInt64(real, out);
}

}  // namespace

void InstallFaultVfs(FaultMode mode, long at, long crashAfter) {
    static sqlite3_vfs vfs;
    FaultState& s = State();
    if (s.real == nullptr) {
        s.real = sqlite3_vfs_find(nullptr);
        std::memset(&vfs, 0, sizeof vfs);
        vfs.iVersion = 2;
        vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + s.real->szOsFile;
        vfs.mxPathname = s.real->mxPathname;
        vfs.zName = "rivo-fault";
        vfs.pAppData = s.real;
        vfs.xOpen = FaultOpen;
        vfs.xDelete = FaultDelete;
        vfs.xAccess = FaultAccess;
        vfs.xFullPathname = FaultFullPathname;
        vfs.xDlOpen = FaultDlOpen;
        vfs.xDlError = FaultDlError;
        vfs.xDlSym = FaultDlSym;
        vfs.xDlClose = FaultDlClose;
        vfs.xRandomness = FaultRandomness;
        vfs.xSleep = FaultSleep;
        vfs.xCurrentTime = FaultCurrentTime;
        vfs.xGetLastError = FaultGetLastError;
        vfs.xCurrentTimeInt64 = FaultCurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 1);
    }
    s.mode = mode;
    s.at = at;
    s.crashAfter = crashAfter;
    s.calls = 0;
}

void InstallFaultVfsFromEnvironment() {
    const char* mode = std::getenv("RIVO_TEST_VFS_MODE");
    const char* at = std::getenv("RIVO_TEST_VFS_AT");
    if (mode == nullptr || at == nullptr) return;
    const std::string m = mode;
    FaultMode fm = m == "crash"   ? FaultMode::Crash
                   : m == "ioerr" ? FaultMode::IoError
                   : m == "full"  ? FaultMode::DiskFull
                   : m == "lock"  ? FaultMode::LockError
                                  : FaultMode::Off;
    if (fm == FaultMode::Off) return;
    const char* crashAfter = std::getenv("RIVO_TEST_VFS_CRASH_AFTER");
    InstallFaultVfs(fm, std::strtol(at, nullptr, 10),
                    crashAfter ? std::strtol(crashAfter, nullptr, 10) : 0);
}

}  // namespace rivo::test
