// The names the embedded engine gives SQLite, mapped beneath the drive C
// folder off Windows (drive_c_names_posix.cpp).
#pragma once

#include <optional>
#include <string>

namespace rivo::ado {

// The drive C folder as an absolute path without a trailing "/".
std::string AbsoluteRoot();

// The path below the drive C folder of a name the engine gave SQLite, or
// nullopt when the name lies outside it.
std::optional<std::string> BelowDriveC(const char* name);

// A path below drive C cut at its last "/": the folder ("" at the top)
// and the name in it.
void SplitAtLastSlash(const std::string& relative, std::string& folder, std::string& leaf);

// The file a database name (a path below drive C) stands for: a last
// component that is a link staying inside drive C is replaced by its
// target, so that the journal lies beside the file itself.
std::string FollowLastLinks(std::string relative);

}  // namespace rivo::ado
