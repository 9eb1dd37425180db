// The embedded engine's VFS off Windows: SQLite's default (unix) VFS, with every
// database and journal file opened, tested and deleted beneath the drive C
// folder. A file is opened by name inside its folder as held open beneath
// drive C ("/proc/self/fd/<folder>/<name>", the name opened with O_NOFOLLOW
// as the unix VFS always does), so neither a link swapped in for the folder
// nor one for the file leads outside. A database file that is itself a link
// inside drive C is followed when its full name is formed, beneath drive C.
// Names outside the drive C folder are refused. While a database file is
// open, its folder stays held open, and the journal and WAL names beside it
// are opened, tested and deleted in that folder with one system call each,
// as the unix VFS does, instead of resolving the folder anew every time.
//
// ReadDatabaseFileStart reads a database file's first bytes by the same
// name mapping, in one open beneath drive C, without SQLite.
//
// - DriveCFile, Real: an open file and the unix VFS's file behind it.
// - HoldFolder, ReleaseFolder, WithHeldFolder, HeldName: the folders of
//   the open database files, held open.
// - FullPathnameBody, OpenBody, DeleteBody, AccessBody and the file
//   methods: the VFS's work; where a name lies beneath drive C is
//   drive_c_names_posix.cpp's.
// - Guarded, FullPathname, Open, Delete, Access: the callbacks SQLite
//   calls, which let no exception out.
// - DriveCVfsName, ReadDatabaseFileStart: the entry points.
//
// No exception leaves a callback: SQLite's C code cannot unwind, and a
// callback left half-way leaves its locks held. Memory that runs out is
// answered as SQLite's own "no memory" (the statement then reports it as
// memory), anything else as the callback's I/O error.
#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "db/ado/embedded/drive_c_names_posix.h"
#include "db/ado/embedded/drive_c_vfs.h"
#include "platform/drive_c_open_posix.h"
#include "platform/file_system.h"

namespace rivo::ado {

namespace {

constexpr char kVfsName[] = "rivo-drive-c";

sqlite3_vfs* g_real = nullptr;  // SQLite's default VFS when first asked for
sqlite3_vfs g_vfs;

// An open file: the unix VFS's own file behind it, and the folder held open
// while the unix VFS may use its name.
struct DriveCFile {
    sqlite3_file base;
    int folder;
    char* path;
    char* heldFolder;  // the folder this file keeps held (see HoldFolder), or null
};

constexpr size_t kHeader = (sizeof(DriveCFile) + 7) & ~size_t{7};

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kHeader);
}

// The folders of the open database files (below drive C), each held open
// once by a descriptor of its own while any file in it is open. The
// descriptors were opened beneath drive C like every folder here; a name in
// such a folder is then one component looked up without following a link.
struct HeldFolder {
    int fd;
    int files;
};
std::mutex g_heldMutex;
using HeldFolderMap = std::map<std::string, HeldFolder, std::less<>>;
HeldFolderMap& HeldFolders() {
    static auto* held = new HeldFolderMap();
    return *held;
}

// Holds `folder` (open as `fd`) for one more file; answers the key to
// release it with, or null when it could not be held (the folder is then
// resolved anew for each name, as without holding).
char* HoldFolder(const std::string& folder, int fd) {
    char* key = sqlite3_mprintf("%s", folder.c_str());
    if (!key) return nullptr;
    try {
        std::lock_guard<std::mutex> lock(g_heldMutex);
        auto found = HeldFolders().find(folder);
        if (found != HeldFolders().end()) {
            ++found->second.files;
            return key;
        }
        const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy >= 0) {
            HeldFolders().emplace(folder, HeldFolder{copy, 1});
            return key;
        }
    } catch (...) {
    }
    sqlite3_free(key);
    return nullptr;
}

void ReleaseFolder(char* key) {
    if (!key) return;
    try {
        std::lock_guard<std::mutex> lock(g_heldMutex);
        auto found = HeldFolders().find(std::string_view(key));
        if (found != HeldFolders().end() && --found->second.files == 0) {
            close(found->second.fd);
            HeldFolders().erase(found);
        }
    } catch (...) {
    }
    sqlite3_free(key);
}

// Runs `use` with the held descriptor of `folder` while it stays held;
// answers false, without running it, when the folder is not held.
template <typename Use>
bool WithHeldFolder(const std::string& folder, Use use) {
    try {
        std::lock_guard<std::mutex> lock(g_heldMutex);
        auto found = HeldFolders().find(folder);
        if (found == HeldFolders().end()) return false;
        return use(found->second.fd);
    } catch (...) {
        return false;
    }
}

int FullPathnameBody(sqlite3_vfs*, const char* name, int size, char* out) {
    std::optional<std::string> relative = BelowDriveC(name);
    if (!relative) return SQLITE_CANTOPEN;
    const std::string full = AbsoluteRoot() + "/" + FollowLastLinks(*relative);
    if (full.size() + 1 > static_cast<size_t>(size)) return SQLITE_CANTOPEN;
    std::memcpy(out, full.c_str(), full.size() + 1);
    return SQLITE_OK;
}

int Close(sqlite3_file* file) {
    auto* own = reinterpret_cast<DriveCFile*>(file);
    sqlite3_file* real = Real(file);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    // A folder's descriptor: closing it releases no lock of the files in it.
    if (own->folder >= 0) close(own->folder);
    sqlite3_free_filename(own->path);
    ReleaseFolder(own->heldFolder);
    own->folder = -1;
    own->path = nullptr;
    own->heldFolder = nullptr;
    return rc;
}

#define RIVO_FORWARD(name, signature, args) \
    int name signature {                    \
        sqlite3_file* real = Real(file);    \
        return real->pMethods->name args;   \
    }

RIVO_FORWARD(xRead, (sqlite3_file * file, void* data, int amount, sqlite3_int64 offset),
             (real, data, amount, offset))
RIVO_FORWARD(xWrite, (sqlite3_file * file, const void* data, int amount, sqlite3_int64 offset),
             (real, data, amount, offset))
RIVO_FORWARD(xTruncate, (sqlite3_file * file, sqlite3_int64 size), (real, size))
RIVO_FORWARD(xSync, (sqlite3_file * file, int flags), (real, flags))
RIVO_FORWARD(xFileSize, (sqlite3_file * file, sqlite3_int64* size), (real, size))
RIVO_FORWARD(xLock, (sqlite3_file * file, int level), (real, level))
RIVO_FORWARD(xUnlock, (sqlite3_file * file, int level), (real, level))
RIVO_FORWARD(xCheckReservedLock, (sqlite3_file * file, int* out), (real, out))
RIVO_FORWARD(xFileControl, (sqlite3_file * file, int op, void* arg), (real, op, arg))
RIVO_FORWARD(xSectorSize, (sqlite3_file * file), (real))
RIVO_FORWARD(xDeviceCharacteristics, (sqlite3_file * file), (real))
RIVO_FORWARD(xShmMap, (sqlite3_file * file, int page, int size, int extend, void volatile** out),
             (real, page, size, extend, out))
RIVO_FORWARD(xShmLock, (sqlite3_file * file, int offset, int n, int flags),
             (real, offset, n, flags))
RIVO_FORWARD(xShmUnmap, (sqlite3_file * file, int deleteFlag), (real, deleteFlag))
RIVO_FORWARD(xFetch, (sqlite3_file * file, sqlite3_int64 offset, int amount, void** out),
             (real, offset, amount, out))
RIVO_FORWARD(xUnfetch, (sqlite3_file * file, sqlite3_int64 offset, void* page),
             (real, offset, page))

#undef RIVO_FORWARD

void xShmBarrier(sqlite3_file* file) {
    sqlite3_file* real = Real(file);
    real->pMethods->xShmBarrier(real);
}

const sqlite3_io_methods kMethods = {
    3,
    Close,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

// The name the unix VFS opens `leaf` by in the held folder, made as SQLite
// makes a database's name: the unix VFS looks for URI parameters after the
// name (when it maps a WAL file's shared memory, for one), so a name of a
// plain allocation would have it read beyond it. It has no parameters, and
// carries the journal and WAL names beside it. Null when memory runs out
// (the caller then closes the folder it opened); freed with
// sqlite3_free_filename.
char* HeldName(int folder, const std::string& leaf) noexcept {
    try {
        const std::string path = "/proc/self/fd/" + std::to_string(folder) + "/" + leaf;
        const std::string journal = path + "-journal";
        const std::string wal = path + "-wal";
        return const_cast<char*>(
            sqlite3_create_filename(path.c_str(), journal.c_str(), wal.c_str(), 0, nullptr));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int OpenBody(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* own = reinterpret_cast<DriveCFile*>(file);
    own->base.pMethods = nullptr;
    own->folder = -1;
    own->path = nullptr;
    own->heldFolder = nullptr;
    sqlite3_file* real = Real(file);
    real->pMethods = nullptr;
    // The name is handed on as a plain name, never as a URI with parameters.
    const int realFlags = flags & ~SQLITE_OPEN_URI;
    int rc = SQLITE_CANTOPEN;
    if (name == nullptr) {
        rc = g_real->xOpen(g_real, nullptr, real, realFlags, outFlags);
    } else if (std::optional<std::string> relative = BelowDriveC(name)) {
        std::string folder, leaf;
        SplitAtLastSlash(*relative, folder, leaf);
        if (!WithHeldFolder(folder, [&](int held) {
                own->folder = fcntl(held, F_DUPFD_CLOEXEC, 0);
                return own->folder >= 0;
            })) {
            own->folder = platform::OpenOnDriveC(folder, O_RDONLY | O_DIRECTORY);
        }
        if (own->folder >= 0) {
            own->path = HeldName(own->folder, leaf);
            rc = own->path ? g_real->xOpen(g_real, own->path, real, realFlags, outFlags)
                           : SQLITE_NOMEM;
            if (rc == SQLITE_OK && real->pMethods && (flags & SQLITE_OPEN_MAIN_DB)) {
                own->heldFolder = HoldFolder(folder, own->folder);
            }
        }
    }
    if (rc != SQLITE_OK || real->pMethods == nullptr) {
        if (real->pMethods) real->pMethods->xClose(real);
        if (own->folder >= 0) close(own->folder);
        sqlite3_free_filename(own->path);
        own->folder = -1;
        own->path = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    own->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int DeleteBody(sqlite3_vfs*, const char* name, int syncDir) {
    std::optional<std::string> relative = BelowDriveC(name);
    if (!relative) return SQLITE_IOERR_DELETE;
    std::string folder, leaf;
    SplitAtLastSlash(*relative, folder, leaf);
    int rc = SQLITE_OK;
    if (WithHeldFolder(folder, [&](int dir) {
            if (unlinkat(dir, leaf.c_str(), 0) != 0) {
                rc = errno == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
            } else if (syncDir && fsync(dir) != 0) {
                rc = SQLITE_IOERR_DIR_FSYNC;
            }
            return true;
        })) {
        return rc;
    }
    const int dir = platform::OpenOnDriveC(folder, O_RDONLY | O_DIRECTORY);
    if (dir < 0) return errno == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
    if (unlinkat(dir, leaf.c_str(), 0) != 0) {
        rc = errno == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
    } else if (syncDir && fsync(dir) != 0) {
        rc = SQLITE_IOERR_DIR_FSYNC;
    }
    close(dir);
    return rc;
}

// A failed open that says nothing about the name: the process ran out of
// descriptors or memory. Answering "missing" then could hide a hot journal.
bool OutOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

int AccessBody(sqlite3_vfs*, const char* name, int flags, int* out) {
    *out = 0;
    std::optional<std::string> relative = BelowDriveC(name);
    if (!relative) return SQLITE_OK;
    std::string folder, leaf;
    SplitAtLastSlash(*relative, folder, leaf);
    if (flags == SQLITE_ACCESS_EXISTS) {
        // In a held folder: one lookup of the name itself. A link there is
        // left to the full resolution below, which follows it beneath drive C.
        const bool answered = WithHeldFolder(folder, [&](int dir) {
            struct stat st;
            if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                if (S_ISLNK(st.st_mode)) return false;
                *out = !S_ISREG(st.st_mode) || st.st_size > 0;
                return true;
            }
            return errno == ENOENT;
        });
        if (answered) return SQLITE_OK;
        // A descriptor opened with O_PATH: closing it releases no lock.
        const int fd = platform::OpenOnDriveC(*relative, O_PATH);
        if (fd < 0) return OutOfResources(errno) ? SQLITE_IOERR_ACCESS : SQLITE_OK;
        struct stat st;
        // As the unix VFS: an empty file counts as missing.
        *out = fstat(fd, &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > 0);
        close(fd);
        return SQLITE_OK;
    }
    if (WithHeldFolder(folder, [&](int dir) {
            *out = faccessat(dir, leaf.c_str(), R_OK | W_OK, 0) == 0;
            return true;
        })) {
        return SQLITE_OK;
    }
    const int dir = platform::OpenOnDriveC(folder, O_PATH | O_DIRECTORY);
    if (dir < 0) return OutOfResources(errno) ? SQLITE_IOERR_ACCESS : SQLITE_OK;
    *out = faccessat(dir, leaf.c_str(), R_OK | W_OK, 0) == 0;
    close(dir);
    return SQLITE_OK;
}

// The body of a callback with every exception answered as a result code:
// `noMemory` when memory ran out, `failure` for anything else. The
// callbacks are noexcept besides: an exception that got past this would end
// the process at once rather than unwind through SQLite.
template <typename Body>
int Guarded(int noMemory, int failure, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return noMemory;
    } catch (...) {
        return failure;
    }
}

int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) noexcept {
    return Guarded(SQLITE_NOMEM, SQLITE_CANTOPEN,
                   [&] { return FullPathnameBody(vfs, name, size, out); });
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
         int* outFlags) noexcept {
    // The file must read as not open whatever failed (SQLite then never
    // calls its close).
    file->pMethods = nullptr;
    return Guarded(SQLITE_NOMEM, SQLITE_CANTOPEN,
                   [&] { return OpenBody(vfs, name, file, flags, outFlags); });
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) noexcept {
    return Guarded(SQLITE_IOERR_NOMEM, SQLITE_IOERR_DELETE,
                   [&] { return DeleteBody(vfs, name, syncDir); });
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) noexcept {
    *out = 0;
    return Guarded(SQLITE_IOERR_NOMEM, SQLITE_IOERR_ACCESS,
                   [&] { return AccessBody(vfs, name, flags, out); });
}

}  // namespace

const char* DriveCVfsName() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The default VFS (the unix VFS, or one a test put in front of it).
        g_real = sqlite3_vfs_find(nullptr);
        if (g_real == nullptr) return;
        g_vfs = *g_real;
        g_vfs.pNext = nullptr;
        g_vfs.zName = kVfsName;
        g_vfs.szOsFile = static_cast<int>(kHeader) + g_real->szOsFile;
        g_vfs.xOpen = Open;
        g_vfs.xDelete = Delete;
        g_vfs.xAccess = Access;
        g_vfs.xFullPathname = FullPathname;
        if (sqlite3_vfs_register(&g_vfs, 0) != SQLITE_OK) g_real = nullptr;
    });
    return g_real != nullptr ? kVfsName : nullptr;
}

bool ReadDatabaseFileStart(const std::string& name, unsigned char* out, size_t size) {
    const std::optional<std::string> relative = BelowDriveC(name.c_str());
    if (!relative) return false;
    const int fd = platform::OpenOnDriveC(*relative, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    ssize_t n;
    do {
        n = pread(fd, out, size, 0);
    } while (n < 0 && errno == EINTR);
    close(fd);
    return n == static_cast<ssize_t>(size);
}

}  // namespace rivo::ado
