// Program-wide values of the tax-setting change: the user's two choices, the
// register date, the host version texts, the work folder and the values the
// master operations write. ResetTaxGlobals puts them back to their start
// values (tests start every case from there).
#pragma once

#include <cstdint>
#include <string>

namespace rivo {

// The user's two choices: -1 not chosen, 0 "しない", 1 "する".
struct TaxOptionType {
    int16_t ReducedRate = -1;     // row "軽減税率取扱"
    int16_t StandardRate10 = -1;  // row "通常税率を１０％に"
};
extern TaxOptionType TaxOption;

extern std::u16string SyoriDate;    // register date "yyyy/mm/dd", "" until read
extern std::u16string ApliVersion;  // host version text
extern std::u16string ApliVDate;    // host version date text
extern std::u16string TmpDir;       // host work folder of the execute path

extern int16_t TenTaxFlg;        // written into MTTENP.TaxFlg; -1 after start-up
extern int16_t GijuTaxFlg;       // written into MTGIJU.TaxFlg
extern int16_t MiseTaxMarutani;  // written into MTMISE.TaxMarutani
extern int16_t MiseTaxMaruFlg;   // written into MTMISE.TaxMaruFlg
extern int16_t KeisanTenUnit;    // 1: Keisan works in units of ten
extern int16_t KeisanRoundMode;  // 0 truncate, 1 up from a tenth, 2 half up

void ResetTaxGlobals();

}  // namespace rivo
