// Open_CN and Close_CN: opening and closing a connection with the failure
// returned as an error number and its description instead of raised.
#include "db/connection_control.h"

#include "db/db_kinds.h"
#include "util/runtime_error.h"

namespace rivo {

int32_t Open_CN(int32_t Kind, ado::ConnectionRef& cn, std::u16string& ErrText) {
    ErrText.clear();
    // Outside the trap: a missing object (91) or an open connection (3705)
    // goes to the caller.
    ado::Require(cn).SetConnectionString(Make_CnStr(Kind));
    try {
        cn->Open(u"", u"", u"", ado::adOptionUnspecified);
        return -1;
    } catch (const RuntimeError& e) {
        ErrText = e.Description();
        if (e.Number() == kErrObjectNotSet) {
            ErrText += u"コネクション用のインスタンスが作成されていません";
        }
        return e.Number();
    }
}

int32_t Close_CN(ado::ConnectionRef& cn, std::u16string* ErrText) {
    if (ErrText) ErrText->clear();
    try {
        ado::Require(cn).Close();
        cn.reset();
        return -1;
    } catch (const RuntimeError& e) {
        const int32_t result = e.Number();
        if (ErrText) *ErrText = e.Description();
        // A second close, whose failure is ignored, and the variable is
        // released in any case.
        try {
            if (cn) cn->Close();
        } catch (const RuntimeError&) {
        }
        cn.reset();
        return result;
    }
}

}  // namespace rivo
