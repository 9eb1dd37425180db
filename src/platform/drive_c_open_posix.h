// Opening on drive C off Windows in one step: a path below the drive C
// folder is resolved and opened beneath it by the kernel (openat2 with
// RESOLVE_BENEATH from a descriptor of the folder), so no link, not even one
// swapped in between a check and the open, leads outside. A link that leads
// outside fails like a missing file. Where openat2 is not available the
// path is walked one component at a time with O_NOFOLLOW, following links
// that stay inside by their text. On Windows the system resolves drive C
// itself; there is no such step.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace rivo::platform {

// Opens `relative` ("MSSQL/POS01/MSTORI.db", "" or "." for the folder
// itself) beneath the drive C folder with open(2)'s flags and mode. Returns
// the descriptor, or -1 with errno set: EXDEV (or ELOOP) when the path leads
// outside, as open(2) otherwise.
int OpenOnDriveC(std::string_view relative, int flags, mode_t mode = 0);

// The path below the drive C folder of a Windows path on drive C, each
// existing component matched without regard to ASCII letter case (by
// listing its folder, opened beneath drive C); nullopt for another drive, a
// network path, or a path through a link that leads outside.
std::optional<std::string> DriveCRelative(std::u16string_view path);

// Raises the run-time error that a failed open means when it says nothing
// about the file itself: 57 when the process or the system has no
// descriptor left (EMFILE, ENFILE), 7 when the kernel is out of memory.
// Returns for every other error, which the caller answers as it always does
// (a missing file, a link that leads outside). A file is never taken as
// missing only because the process ran out of descriptors.
void RaiseIfOutOfResources(int error);

// Tests: walk component by component even where openat2 is available.
void UseOpenat2(bool use);

}  // namespace rivo::platform
