// Drive C, listings and directories as the system sees them. Every path is a
// Windows path; off Windows drive C: is the folder $RIVO_DRIVE_C (default
// ${WINEPREFIX:-$HOME/.wine}/drive_c), components match without regard to
// ASCII letter case, and other drives and network paths do not exist.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rivo::platform {

// The POSIX folder standing in for drive C.
std::string DriveCRoot();

// The POSIX path of a Windows path, each existing component matched without
// regard to letter case; nullopt for another drive or a network path, and
// off Windows for a path through a symbolic link that leads outside the
// drive C folder. The process's current directory is drive C's: a path
// without a drive ("name", "C:name") is relative to drive C's current
// directory, and ".." never climbs above the drive's root.
std::optional<std::string> MapWindowsPath(std::u16string_view path);

// Listing semantics of Dir(path, attributes): with attribute 16 an entry of
// exactly that name counts whether directory or plain file; with attribute
// 0 only a plain file counts; hidden names (leading ".") are never found.
inline constexpr int kAttrNormal = 0;
inline constexpr int kAttrDirectory = 16;
// The name of the entry found (its last component), or "" when none.
std::u16string Dir(std::u16string_view path, int attributes);
bool DirectoryExists(std::u16string_view path);  // Dir(path, 16) <> ""
bool FileExists(std::u16string_view path);       // Dir(path, 0) <> ""

// An entry of a folder listing: a plain file or a folder.
struct FolderEntry {
    std::u16string name;
    bool directory = false;
};
// The visible entries (no leading ".") of a folder on drive C that are
// plain files or folders, in code order; empty when the folder is missing.
// Off Windows the folder and each entry are opened beneath the drive C
// folder, so a link that leads outside is no entry. An I/O error while
// listing raises 57.
std::vector<FolderEntry> ListFolder(std::u16string_view path);

// Creates one directory; raises 76 when the parent does not exist or the
// path is on another drive or a network path, 75 when it cannot be made.
void MkDir(std::u16string_view path);
// Makes path the current directory of drive C (which is the process's
// current directory too); raises 76 when it does not exist.
void ChDir(std::u16string_view path);
// The current directory of drive C, as a Windows path ("C:\A\B").
std::u16string CurDirC();
// Forgets drive C's current directory (tests).
void ResetCurrentDirectories();

// Appends bytes to the file at a path of the host system as it is (not
// mapped to drive C), creating it; false when it cannot be written. Used for
// files named by the process environment, such as the statement trace.
bool AppendToHostFile(std::u16string_view hostPath, std::string_view bytes);

}  // namespace rivo::platform
