// Get_Mise's database and profile work: the store master row of MiseID, the
// register date and the host version texts.
#include "tax/register_settings.h"

#include "config/globals.h"
#include "config/profile_reader.h"
#include "db/ado/recordset.h"
#include "tax/tax_globals.h"
#include "util/string_helpers.h"
#include "util/text.h"
#include "util/value_conversion.h"

namespace rivo::tax {

std::u16string Get_Mise_Query(int16_t MiseID) {
    return std::u16string(u" SELECT * ") + u" from MSTORI.dbo.MTMISE  " + u" where miseid = " +
           DecimalText(MiseID) + u" ";
}

std::u16string TaxRFlg_Text(int16_t TaxRFlg) {
    switch (TaxRFlg) {
        case 0:
            return u"通常";
        case 1:
            return u"軽減税率";
        case 2:
            return u"インボイス";
        default:
            return DecimalText(TaxRFlg);
    }
}

RegisterSettings Get_Mise(ado::ConnectionRef& MainCn, const PanelCaptionSetter& setCaption) {
    RegisterSettings settings;
    auto show = [&](SettingsCell cell, std::u16string& field, std::u16string caption) {
        field = caption;
        if (setCaption) setCaption(cell, caption);
    };

    ado::Recordset rs;
    rs.Open(Get_Mise_Query(MiseID), MainCn, ado::adOpenForwardOnly, ado::adLockReadOnly,
            ado::adCmdUnspecified);
    show(SettingsCell::TaxHandling, settings.SSPanel7, u"");
    show(SettingsCell::StandardRate, settings.SSPanel8, u"");
    show(SettingsCell::ReducedRate, settings.SSPanel9, u"");
    if (!(rs.BOF() && rs.Eof())) {
        settings.found = true;
        SyoriDate = Null_Date(rs.Fields(u"SyoriDate"), u"yyyy/mm/dd");
        show(SettingsCell::TaxHandling, settings.SSPanel7,
             TaxRFlg_Text(Null_Int(rs.Fields(u"TaxRFlg"))));
        show(SettingsCell::StandardRate, settings.SSPanel8,
             DecimalText(Null_Int(rs.Fields(u"TaxRitu"))) + u"%");
        show(SettingsCell::ReducedRate, settings.SSPanel9,
             DecimalText(Null_Int(rs.Fields(u"TaxRituR"))) + u"%");
    }
    rs.Close();

    ApliVersion.clear();
    ApliVDate.clear();
    ApliVersion =
        Null_Str(Value::String(Get_IniString(u"VDATE", u"バージョン", u"VERSION", 250)), 0, kFalse);
    ApliVDate =
        Null_Str(Value::String(Get_IniString(u"VDATE", u"バージョン", u"APLI", 250)), 0, kFalse);
    return settings;
}

}  // namespace rivo::tax
