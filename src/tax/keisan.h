// Price conversion in currency arithmetic: a price including 5 % tax is
// turned into the price with 8 % tax (TankaFlg 1) or without tax (TankaFlg
// 2), or only rounded (any other flag), by KeisanRoundMode, in units of ten
// when KeisanTenUnit is 1.
#pragma once

#include <cstdint>

namespace rivo::tax {

// Raises 6 when the result does not fit 32 bits.
int32_t Keisan(int32_t Terget, int16_t TankaFlg);

}  // namespace rivo::tax
