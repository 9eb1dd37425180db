// frm_RIVO: the execute button. After a confirmation and the checks of the
// work folder and the register date, the store's row of MTMISE is rewritten
// in one transaction on MainCn; the window then closes and the process ends.
//
// Nothing is left half-written: a change that finds no row of the store is
// rolled back and reported (a row count the server did not report is not
// "no row": that change is committed), an empty register date stops before anything is
// changed, and an error inside the transaction rolls it back before it is
// reported.
#include <exception>

#include "app/frm_rivo.h"
#include "db/ado/connection.h"
#include "db/tmp_dir.h"
#include "platform/file_system.h"
#include "tax/change_execution.h"
#include "tax/tax_globals.h"

namespace rivo {

void frm_RIVO::SSCommand4_Click() {
    if (shell_.MsgBox(u"変更開始しますか？", MsgButtons::YesNo, MsgIcon::Question, kAppTitle) ==
        MsgAnswer::No) {
        return;
    }

    // No work folder of the host: stop silently.
    if (!WorkFolderFound()) return;

    const std::u16string refusal = RegisterDateRefusal();
    if (!refusal.empty()) {
        Message(refusal);
        return;
    }

    SetEnabled(ctl::SSCommand4, false);
    SetWindowEnabled(false);
    shell_.DoEvents();

    ado::Connection& cn = ado::Require(MainCn);
    cn.BeginTrans();
    int32_t affected = 0;
    try {
        std::u16string TergetDay = SyoriDate;
        affected = MiseJob2(TergetDay);
        if (affected == 0) {
            cn.RollbackTrans();
        } else {
            cn.CommitTrans();
        }
    } catch (const std::exception&) {
        // Undo what the transaction holds before the error is reported
        // (whether the system's own or one of the library, such as memory);
        // a failing rollback must not hide the error that caused it.
        try {
            cn.RollbackTrans();
        } catch (const std::exception&) {
        }
        throw;
    }

    if (affected == 0) {
        Message(u"変更対象の店舗データがありません\r\n変更を中止しました");
        ExitOperation(kExitRefused);
    }
    // The change is committed: from here on the outcome is completion,
    // whatever else fails.
    ReportCompletion();
}

bool frm_RIVO::WorkFolderFound() {
    TmpDir = Get_TmpDir(MainCn);
    // An empty path names no folder.
    return !TmpDir.empty() && platform::DirectoryExists(TmpDir);
}

std::u16string frm_RIVO::RegisterDateRefusal() const {
    if (TaxOption.StandardRate10 == 1) {
        // Dates compare as "yyyy/mm/dd" texts; an empty date is before.
        if (SyoriDate < u"2019/10/01") return u"レジ日付は2019年10月01日以降ではありません";
    } else if (SyoriDate.empty()) {
        // Without a register date the rows would be stamped with an empty
        // last-update day.
        return u"レジ日付が取得できません\r\n変更を中止しました";
    }
    return u"";
}

int32_t frm_RIVO::MiseJob2(std::u16string& TergetDay) {
    return tax::MiseJob2(MainCn, TergetDay);
}

}  // namespace rivo
