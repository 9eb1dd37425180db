// Storage of the tax-setting globals.
#include "tax/tax_globals.h"

namespace rivo {

TaxOptionType TaxOption{0, 0};
std::u16string SyoriDate;
std::u16string ApliVersion;
std::u16string ApliVDate;
std::u16string TmpDir;
int16_t TenTaxFlg = 0;
int16_t GijuTaxFlg = 0;
int16_t MiseTaxMarutani = 0;
int16_t MiseTaxMaruFlg = 0;
int16_t KeisanTenUnit = 0;
int16_t KeisanRoundMode = 0;

void ResetTaxGlobals() {
    TaxOption = TaxOptionType{0, 0};
    SyoriDate.clear();
    ApliVersion.clear();
    ApliVDate.clear();
    TmpDir.clear();
    TenTaxFlg = GijuTaxFlg = MiseTaxMarutani = MiseTaxMaruFlg = 0;
    KeisanTenUnit = KeisanRoundMode = 0;
}

}  // namespace rivo
