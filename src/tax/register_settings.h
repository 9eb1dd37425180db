// The store's current register settings: the store master row of MiseID
// read into the three panels of the "現在のレジ設定" block, the register date
// SyoriDate, and the host version texts ApliVersion / ApliVDate.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "db/ado/connection.h"

namespace rivo::tax {

// The three cells of the value row of the current-settings table, left to
// right (the window's SSPanel7, SSPanel8, SSPanel9).
enum class SettingsCell : uint8_t { TaxHandling, StandardRate, ReducedRate };

// Sets the caption of one cell of the window. The window passes its own
// caption setter.
using PanelCaptionSetter = std::function<void(SettingsCell cell, const std::u16string& caption)>;

// What Get_Mise put into the panels (empty texts when no row was found).
struct RegisterSettings {
    bool found = false;       // the query returned a row
    std::u16string SSPanel7;  // tax-handling category ("通常", "軽減税率", ...)
    std::u16string SSPanel8;  // standard rate, "10%"
    std::u16string SSPanel9;  // reduced rate, "8%"
};

// " SELECT *  from MSTORI.dbo.MTMISE   where miseid = <MiseID> "
std::u16string Get_Mise_Query(int16_t MiseID);

// Text shown for a TaxRFlg value: 0 "通常", 1 "軽減税率", 2 "インボイス",
// any other value its decimal text.
std::u16string TaxRFlg_Text(int16_t TaxRFlg);

// Opens the store master row of the global MiseID on MainCn (forward-only,
// read-only), sets the three panels to "" and then, when a row came back, to
// its values in the order SSPanel7, SSPanel8, SSPanel9, and sets SyoriDate
// from it; then reads ApliVersion and ApliVDate from the host's version
// profile. Failures of the query raise to the caller (panels untouched when
// the open itself fails). `setCaption` may be empty.
RegisterSettings Get_Mise(ado::ConnectionRef& MainCn, const PanelCaptionSetter& setCaption);

}  // namespace rivo::tax
