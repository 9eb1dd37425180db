// Statement texts of the last-update stamping convention and of the four
// master updates that follow it. Every piece carries its own blanks and the
// pieces are joined as they are, because the host's tools issue exactly
// these texts.
#include "tax/stamped_update.h"

#include "config/globals.h"
#include "util/text.h"

namespace rivo::tax {

std::u16string Store_Condition(int16_t MiseID) {
    return u" and miseid = " + DecimalText(MiseID) + u" ";
}

StampedStatements Make_StampedUpdate(const std::u16string& TablePiece,
                                     const std::u16string& Assign1, const std::u16string& Assign2,
                                     const std::u16string& TergetDay, int16_t MiseID) {
    StampedStatements s;
    s.Statement1 = TablePiece + Assign1 + u" Where " + u" SaisyuKosinDate = '" + TergetDay +
                   u"' and " + u" SaisyuKosinFlg <> 9 " + Store_Condition(MiseID);
    s.Statement2 = TablePiece + Assign2 + u" SaisyuKosinDate = '" + TergetDay + u"', " +
                   u" SaisyuKosinFlg = 2 " + u" Where " + u" SaisyuKosinDate <> '" + TergetDay +
                   u"' and " + u" SaisyuKosinFlg <> 9 " + Store_Condition(MiseID);
    return s;
}

std::u16string MiseJob2_SetList(const TaxOptionType& Option, const std::u16string& SyoriDate) {
    std::u16string setList;
    if (Option.ReducedRate == 0) {
        setList += u" TaxRFlg = 0 ";
    } else if (Option.ReducedRate == 1) {
        setList += u" TaxRFlg = 1 ";
        setList += u" ,TaxRituR = 8 ";
    }
    if (Option.StandardRate10 == 1) {
        setList += u" ,TaxRitu = 10 ";
        // The register date, not the target day.
        setList += u" ,DenTeseOkDate = '" + SyoriDate + u"' ";
    }
    return setList;
}

StampedStatements MiseJob2_Statements(const std::u16string& TergetDay) {
    const std::u16string setList = MiseJob2_SetList(TaxOption, SyoriDate);
    // The bare comma separates the set-list from the stamp only when there
    // is a set-list to separate.
    return Make_StampedUpdate(u" Update mstori.dbo.mtmise ", u" set " + setList,
                              u" set " + setList + (setList.empty() ? u"" : u","), TergetDay,
                              MiseID);
}

namespace {

// GijuJob and TenJob: statement 1 spells "Set", statement 2 "set", as the
// host does.
StampedStatements TaxFlgStatements(const std::u16string& table, int16_t taxFlg,
                                   const std::u16string& TergetDay) {
    const std::u16string value = DecimalText(taxFlg);
    return Make_StampedUpdate(table, u" Set TaxFlg = " + value, u" set TaxFlg = " + value + u", ",
                              TergetDay, MiseID);
}

}  // namespace

StampedStatements GijuJob_Statements(const std::u16string& TergetDay) {
    return TaxFlgStatements(u" Update mstori.dbo.MTGIJU ", GijuTaxFlg, TergetDay);
}

StampedStatements TenJob_Statements(const std::u16string& TergetDay) {
    return TaxFlgStatements(u" Update MSTORI.dbo.MTTENP ", TenTaxFlg, TergetDay);
}

StampedStatements MiseJob_Statements(const std::u16string& TergetDay) {
    const std::u16string setList = u" TaxMarutani = " + DecimalText(MiseTaxMarutani) + u", " +
                                   u" TaxMaruFlg = " + DecimalText(MiseTaxMaruFlg) + u" ";
    // The MiseJob set-list is never empty, so the bare comma is always there.
    return Make_StampedUpdate(u" Update mstori.dbo.mtmise ", u" set " + setList,
                              u" set " + setList + u",", TergetDay, MiseID);
}

}  // namespace rivo::tax
