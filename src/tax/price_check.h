// Whether the service master MTGIJU (Mode1 0) or the retail product master
// MTTENP (Mode1 1) holds a live row with non-zero prices in price set A and
// B (Mode 0), A only (Mode 1) or B only (Mode 2), over every store.
#pragma once

#include <cstdint>
#include <string>

#include "db/ado/connection.h"
#include "util/boolean.h"

namespace rivo::tax {

// The query of Data_Check; empty when Mode1 is neither 0 nor 1.
std::u16string Data_Check_Query(int16_t Mode, int16_t Mode1);

// True when no such row exists. Opens the query client-side and static on
// cn; an empty query (Mode1 outside 0 and 1) raises from the open.
Boolean Data_Check(ado::ConnectionRef& cn, int16_t Mode, int16_t Mode1);

}  // namespace rivo::tax
