// frm_RIVO: the store's current register settings shown at load, and the
// further master operations the window offers (the tax module does the
// database work).
#include "app/frm_rivo.h"
#include "tax/keisan.h"
#include "tax/master_updates.h"
#include "tax/price_check.h"
#include "tax/register_settings.h"

namespace rivo {

void frm_RIVO::Get_Mise() {
    tax::Get_Mise(MainCn, [this](tax::SettingsCell cell, const std::u16string& caption) {
        switch (cell) {
            case tax::SettingsCell::TaxHandling:
                return SetCaption(ctl::SSPanel7, caption);
            case tax::SettingsCell::StandardRate:
                return SetCaption(ctl::SSPanel8, caption);
            case tax::SettingsCell::ReducedRate:
                return SetCaption(ctl::SSPanel9, caption);
        }
    });
}

void frm_RIVO::GijuJob(std::u16string& TergetDay) {
    tax::GijuJob(MainCn, TergetDay);
}

void frm_RIVO::TenJob(std::u16string& TergetDay) {
    tax::TenJob(MainCn, TergetDay);
}

void frm_RIVO::MiseJob(std::u16string& TergetDay) {
    tax::MiseJob(MainCn, TergetDay);
}

Boolean frm_RIVO::Data_Check(int16_t& Mode, int16_t& Mode1) {
    return tax::Data_Check(MainCn, Mode, Mode1);
}

int32_t frm_RIVO::Keisan(int32_t& Terget, int16_t& TankaFlg) {
    return tax::Keisan(Terget, TankaFlg);
}

}  // namespace rivo
