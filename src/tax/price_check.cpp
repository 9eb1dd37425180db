// Data_Check: is there a live priced row in the service or product master?
#include "tax/price_check.h"

#include "db/ado/recordset.h"

namespace rivo::tax {

std::u16string Data_Check_Query(int16_t Mode, int16_t Mode1) {
    std::u16string sql;
    std::u16string priceA;
    std::u16string priceB;
    if (Mode1 == 0) {
        sql = std::u16string(u" select * ") + u" from MSTORI.dbo.MTGIJU G " + u" Where " +
              u" G.SaisyuKosinFlg <> 9 ";
        priceA =
            u" and (G.TankaA1 <> 0 or G.TankaA2 <> 0 or G.TankaA3 <> 0 or G.TankaA4 <> 0 or "
            u"G.TankaA5 <> 0) ";
        priceB =
            u" and (G.TankaB1 <> 0 or G.TankaB2 <> 0 or G.TankaB3 <> 0 or G.TankaB4 <> 0 or "
            u"G.TankaB5 <> 0) ";
    } else if (Mode1 == 1) {
        sql = std::u16string(u" select * ") + u" from MSTORI.dbo.MTTENP T " + u" Where " +
              u" T.SaisyuKosinFlg <> 9 ";
        priceA = u" and (T.UriTankaA  <> 0 ) ";
        priceB = u" and (T.UriTankaB  <> 0 ) ";
    } else {
        return sql;
    }
    switch (Mode) {
        case 0:
            sql += priceA + priceB;
            break;
        case 1:
            sql += priceA;
            break;
        case 2:
            sql += priceB;
            break;
        default:  // every live row counts
            break;
    }
    return sql;
}

Boolean Data_Check(ado::ConnectionRef& cn, int16_t Mode, int16_t Mode1) {
    ado::Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    rs.Open(Data_Check_Query(Mode, Mode1), cn, ado::adOpenStatic, ado::adLockOptimistic,
            ado::adCmdUnspecified);
    const Boolean result = ToBoolean(rs.BOF() && rs.Eof());
    rs.Close();
    return result;
}

}  // namespace rivo::tax
