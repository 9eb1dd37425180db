// Drive C, listings and directories on Windows: the real file system through
// its wide-character functions. Listings follow the runtime's Dir: hidden and
// system entries are never found, an entry asked for as a folder counts
// whether it is a folder or a file, and an entry asked for as a file counts
// only when it is no folder. Windows keeps each drive's current directory.
#include <windows.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/wide.h"
#include "util/runtime_error.h"
#include "util/text.h"

namespace rivo::platform {

namespace {

bool IsSep(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Whether an entry with the file attributes `found` counts for Dir asked
// with `attributes`.
bool Counts(DWORD found, int attributes) {
    if ((found & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) return false;
    const bool isDir = (found & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return !isDir || (attributes & kAttrDirectory) != 0;
}

// Errors of CreateDirectoryW and SetCurrentDirectoryW that mean the path, or
// a folder on it, is not there.
bool IsPathMissing(DWORD error) {
    switch (error) {
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_NOT_READY:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_NAME:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string DriveCRoot() {
    return "C:\\";
}

std::optional<std::string> MapWindowsPath(std::u16string_view path) {
    return ToUtf8(path);
}

std::u16string Dir(std::u16string_view path, int attributes) {
    if (path.empty()) return u"";
    std::u16string pattern(path);
    // A folder asked with a trailing separator lists its contents, "." first
    // (except at a drive root).
    if (IsSep(pattern.back())) pattern += u'*';
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(Wide(pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return u"";
    std::u16string found;
    do {
        if (Counts(entry.dwFileAttributes, attributes)) {
            found = FromWide(entry.cFileName);
            break;
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return found;
}

std::vector<FolderEntry> ListFolder(std::u16string_view path) {
    std::vector<FolderEntry> entries;
    if (path.empty()) return entries;
    std::u16string pattern(path);
    if (!IsSep(pattern.back())) pattern += u'\\';
    pattern += u'*';
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(Wide(pattern).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return entries;
    do {
        std::u16string name = FromWide(entry.cFileName);
        if (name.empty() || name[0] == u'.') continue;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) continue;
        entries.push_back(
            {std::move(name), (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find, &entry));
    const DWORD error = GetLastError();
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES) {
        RaiseError(error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY ? kErrOutOfMemory
                                                                                  : kErrDeviceIo);
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

namespace {

// Whether Dir(path, attributes) would find an entry: for a plain path (no
// wildcard, no trailing separator, more than a drive) the entry's own
// attributes tell, at the cost of one query; FindFirstFileW opens and reads
// the folder (under Wine two requests to its server and a reading of the
// whole folder), and the profile's folder is tested before every key read.
bool Found(std::u16string_view path, int attributes) {
    const bool plain = path.size() > 2 && !IsSep(path.back()) && path.back() != u':' &&
                       path.find_first_of(u"*?<>\"") == std::u16string_view::npos;
    if (!plain) return !Dir(path, attributes).empty();
    const DWORD found = GetFileAttributesW(Wide(path).c_str());
    if (found != INVALID_FILE_ATTRIBUTES) return Counts(found, attributes);
    // Nothing there is nothing for Dir either; any other refusal is Dir's
    // to judge.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    return !Dir(path, attributes).empty();
}

}  // namespace

bool DirectoryExists(std::u16string_view path) {
    return Found(path, kAttrDirectory);
}

bool FileExists(std::u16string_view path) {
    return Found(path, kAttrNormal);
}

void MkDir(std::u16string_view path) {
    if (path.empty()) RaiseError(kErrPathNotFound);
    if (CreateDirectoryW(Wide(path).c_str(), nullptr)) return;
    RaiseError(IsPathMissing(GetLastError()) ? kErrPathNotFound : kErrPathFileAccess);
}

void ChDir(std::u16string_view path) {
    if (path.empty() || !SetCurrentDirectoryW(Wide(path).c_str())) RaiseError(kErrPathNotFound);
}

std::u16string CurDirC() {
    // "C:" names drive C's own current directory.
    wchar_t buffer[MAX_PATH + 1];
    DWORD n = GetFullPathNameW(L"C:", MAX_PATH + 1, buffer, nullptr);
    if (n == 0 || n > MAX_PATH) return u"C:\\";
    std::u16string dir = FromWide(std::wstring_view(buffer, n));
    // Only a drive's root ends with a backslash.
    if (dir.size() > 3 && dir.back() == u'\\') dir.pop_back();
    return dir;
}

void ResetCurrentDirectories() {
    SetCurrentDirectoryW(L"C:\\");
}

bool AppendToHostFile(std::u16string_view hostPath, std::string_view bytes) {
    HANDLE file =
        CreateFileW(Wide(hostPath).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // One write with FILE_APPEND_DATA alone lands whole at the end of the file.
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    return ok;
}

}  // namespace rivo::platform
