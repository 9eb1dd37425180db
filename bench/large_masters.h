// The demo store with masters of realistic size: the retail product master
// MTTENP and the service master MTGIJU of MSTORI refilled with `rows` rows
// each, written in one transaction through one prepared insert.
//
// The rows are laid out so that the operations do real work:
//   - 90 % belong to the store 12, the rest to store 13;
//   - one row in ten is already stamped with the target day 2019/10/01, one
//     in fifty is marked 9, one in five hundred has no stamp;
//   - every service has price set A, none has price set B, so Data_Check's
//     questions on price set B scan the whole service master;
//   - every product has price A, only the last 1 % has price B, so the
//     product master is scanned to its last rows for price set B.
#pragma once

#include <filesystem>

namespace rivo::bench {

inline constexpr int kLargeMasterRows = 1'000'000;
// The register date of the demo store, the target day of the master updates.
inline constexpr char16_t kTargetDay[] = u"2019/10/01";

// Lays out the demo store on `driveRoot` (whatever it held is deleted) and
// refills its two masters; returns the server folder.
std::filesystem::path MakeLargeMasterStore(const std::filesystem::path& driveRoot, int rows);

}  // namespace rivo::bench
