// Host paths of the engine's files as UTF-8 text (the form SQLite takes):
// joined and made absolute by the system's own rules, one implementation
// per system. They do without the standard library's filesystem, whose
// Windows implementation links the whole of the C++ locale machinery into
// the program (nearly a megabyte of image that every start-up maps).
#pragma once

#include <string>
#include <string_view>

namespace rivo::ado::embedded {

// `name` beneath `folder`, with the system's separator between them unless
// `folder` already ends in one.
std::string JoinHostPath(std::string folder, std::string_view name);

// The drive C folder as the engine names it to SQLite, the start of every
// database file's host path: off Windows the folder as an absolute path
// without "." or ".." components, doubled or trailing "/" (the form the
// VFS recognises its names by, however $RIVO_DRIVE_C is spelt); on Windows
// "C:\".
std::string HostDriveCRoot();

// `path` made absolute against the current folder (on Windows also
// normalized, as the system does); throws std::system_error when the
// current folder cannot be known.
std::string AbsoluteHostPath(const std::string& path);

}  // namespace rivo::ado::embedded
