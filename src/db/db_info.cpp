// Get_DbInfo: the six database servers from the installation profile, the
// fixed login, and the store id of the local settings table MlMsno when the
// profile gave none.
#include "db/db_info.h"

#include <memory>

#include "config/globals.h"
#include "config/profile_reader.h"
#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "db/connection_control.h"
#include "db/db_kinds.h"
#include "util/runtime_error.h"
#include "util/value_conversion.h"

namespace rivo {

namespace {

struct ServerKey {
    const char16_t* key;
    std::u16string* global;
    const char16_t* complaint;
};

// Profile keys in reading order with the line that complains about each.
// The lines always name TRVA.ini, whichever variant is installed.
const ServerKey kServerKeys[] = {
    {u"MsTori", &DbTori, u"TRVA.ini MsToriの設定が違います "},
    {u"MSJsho", &DbJsho, u"TRVA.ini Msjshoの設定が違います "},
    {u"MsKyak", &DbKyak, u"TRVA.ini Mskyakの設定が違います "},
    {u"MsUria", &DbUria, u"TRVA.ini Msuriaの設定が違います "},
    {u"MsLocl", &DbLocl, u"TRVA.ini Msloclの設定が違います "},
    {u"MsHonb", &DbHonb, u"TRVA.ini Mshonbの設定が違います "},
};

}  // namespace

void Get_DbInfo(const DbInfoComplaint& complain) {
    for (const ServerKey& k : kServerKeys) *k.global = Get_IniData(k.key);

    std::u16string ErrMsg;
    for (const ServerKey& k : kServerKeys) {
        if (k.global->empty()) ErrMsg += std::u16string(k.complaint) + u"\r\n";
    }
    if (!ErrMsg.empty()) {
        complain(ErrMsg, u"Common");
        return;
    }

    DbUser = u"MYML-YZY-TBGRWS";
    DbPassword = u"RWD527";

    ado::ConnectionRef cn = std::make_shared<ado::Connection>();
    cn->SetConnectionTimeout(15);
    ado::RecordsetRef rs;
    Value localMiseId;
    bool haveLocalMiseId = false;
    if (Open_CN(kKindMSLOCL, cn, ErrMsg) == -1) {
        // A table without a row or without the column, or a statement that
        // fails, is treated like a database that could not be opened: the
        // store id stays as it is and nothing is shown.
        try {
            rs = cn->Execute(u"Select * from MlMsno", nullptr, ado::adCmdUnspecified);
            if (rs && rs->State() == ado::adStateOpen && !(rs->BOF() && rs->Eof())) {
                localMiseId = rs->Fields(u"MiseID");
                haveLocalMiseId = true;
            }
        } catch (const RuntimeError&) {
        }
    }
    if (rs && rs->State() == ado::adStateOpen) {
        try {
            rs->Close();
        } catch (const RuntimeError&) {
        }
    }
    rs.reset();
    Close_CN(cn);

    // Converted after the connection is closed, so that a store id out of
    // range raises its overflow without leaving the connection open.
    if (haveLocalMiseId) {
        const int16_t LoclMiseID = Null_Int(localMiseId);
        if (MiseID == 0) MiseID = LoclMiseID;
    }
}

}  // namespace rivo
