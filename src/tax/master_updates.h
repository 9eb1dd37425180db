// The further master updates of the window: GijuJob re-flags the service
// master MTGIJU with GijuTaxFlg, TenJob the retail product master MTTENP
// with TenTaxFlg, MiseJob writes MiseTaxMarutani / MiseTaxMaruFlg into the
// store master MTMISE. Each issues the two statements of the stamping
// convention for the store MiseID, in whatever transaction cn holds.
#pragma once

#include <string>

#include "db/ado/connection.h"
#include "tax/stamped_update.h"

namespace rivo::tax {

// Execute statement 1 then statement 2; a failure raises and stops there.
void GijuJob(ado::ConnectionRef& cn, const std::u16string& TergetDay);
void TenJob(ado::ConnectionRef& cn, const std::u16string& TergetDay);
void MiseJob(ado::ConnectionRef& cn, const std::u16string& TergetDay);

}  // namespace rivo::tax
