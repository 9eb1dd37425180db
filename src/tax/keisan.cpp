// Keisan: the tax conversion of a price in four-decimal currency. The two
// floating-point steps (the 5/105 tax share and the 1.08 factor) go back to
// currency at once, so every intermediate amount has four decimals exactly.
#include "tax/keisan.h"

#include "tax/tax_globals.h"
#include "util/currency.h"

namespace rivo::tax {

namespace {

// The tax contained in a price that includes 5 % tax.
Currency TaxOfFivePercent(Currency v) {
    return Currency::FromDouble((v * 5).ToDouble() / 105.0);
}

}  // namespace

int32_t Keisan(int32_t Terget, int16_t TankaFlg) {
    Currency v = KeisanTenUnit == 1 ? Currency::FromDouble(static_cast<double>(Terget) / 10.0)
                                    : Currency::FromLong(Terget);
    if (TankaFlg == 1) {
        const Currency t = TaxOfFivePercent(v);
        v = Currency::FromDouble((v - t).ToDouble() * 1.08);
    }
    if (TankaFlg == 2) {
        const Currency t = TaxOfFivePercent(v);
        v = v - t;
    }

    // Round the absolute amount so that negative prices round like positive
    // ones, then restore the sign.
    const int16_t sign = v < Currency() ? -1 : 1;
    Currency a = v.Abs();
    switch (KeisanRoundMode) {
        case 0:
            a = a.Truncated();
            break;
        case 1:  // a fraction of at least one tenth rounds up
            a = (a + Currency::FromScaled(9000)).Truncated();
            break;
        case 2:  // halves round up
            a = (a + Currency::FromScaled(5000)).Truncated();
            break;
        default:
            break;
    }
    Currency w = a * sign;
    if (KeisanTenUnit == 1) w = w * 10;
    return w.ToLong();
}

}  // namespace rivo::tax
