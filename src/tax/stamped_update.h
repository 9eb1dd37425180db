// The last-update stamping convention of the host's master tables. An update
// for a target day is issued as two statements: the first changes the rows
// already stamped with that day and keeps their stamp, the second changes
// every other row and stamps it with the day and flag 2. Rows marked 9, and
// rows whose stamp is Null, are never touched.
#pragma once

#include <cstdint>
#include <string>

#include "tax/tax_globals.h"

namespace rivo::tax {

struct StampedStatements {
    std::u16string Statement1;  // stamp-preserving, issued first
    std::u16string Statement2;  // stamping, issued second
};

// Builds the two statements of one stamped update of the store MiseID.
//   TablePiece: " Update mstori.dbo.MTGIJU "
//   Assign1:    the assignment pieces of statement 1 (" Set TaxFlg = 0")
//   Assign2:    those of statement 2, with their own trailing separator
//               (" set TaxFlg = 0, ")
StampedStatements Make_StampedUpdate(const std::u16string& TablePiece,
                                     const std::u16string& Assign1, const std::u16string& Assign2,
                                     const std::u16string& TergetDay, int16_t MiseID);

// The store condition that ends both statements: " and miseid = 12 ".
std::u16string Store_Condition(int16_t MiseID);

// MiseJob2's set-list from the user's choices: " TaxRFlg = 0 " or
// " TaxRFlg = 1 " + " ,TaxRituR = 8 ", then, when the standard rate goes to
// 10 %, " ,TaxRitu = 10 " + " ,DenTeseOkDate = '<SyoriDate>' ". Empty when
// ReducedRate is neither 0 nor 1 and the standard rate stays.
std::u16string MiseJob2_SetList(const TaxOptionType& Option, const std::u16string& SyoriDate);

// The statements of the four master updates for the store MiseID, from the
// program-wide values they write: MiseJob2 from TaxOption and SyoriDate,
// GijuJob from GijuTaxFlg, TenJob from TenTaxFlg, MiseJob from
// MiseTaxMarutani and MiseTaxMaruFlg.
StampedStatements MiseJob2_Statements(const std::u16string& TergetDay);
StampedStatements GijuJob_Statements(const std::u16string& TergetDay);
StampedStatements TenJob_Statements(const std::u16string& TergetDay);
StampedStatements MiseJob_Statements(const std::u16string& TergetDay);

}  // namespace rivo::tax
