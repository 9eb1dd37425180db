// frm_RIVO: the controls' state, the toolkit's entry points, the start-up
// with its refusals and the shutdown.
#include "app/frm_rivo.h"

#include <cstdlib>
#include <stdexcept>

#include "config/globals.h"
#include "config/installation.h"
#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "db/connection_control.h"
#include "db/db_info.h"
#include "db/db_kinds.h"
#include "platform/error_output.h"
#include "tax/tax_globals.h"
#include "util/text.h"

namespace rivo {

frm_RIVO::frm_RIVO(View& view, Shell& shell)
    : view_(view),
      shell_(shell),
      outOfMemoryReport_(
          RuntimeErrorReport(RuntimeError(kErrOutOfMemory, ErrorDescription(kErrOutOfMemory)))),
      appTitle_(kAppTitle) {
    for (const ControlSpec& c : ControlTable()) {
        ControlState s;
        s.caption = c.caption;
        s.backColor = c.backColor;
        s.enabled = c.enabled;
        s.value = c.value;
        controls_.emplace(c.id, std::move(s));
    }
    clicks_[ctl::SSCommand5] = [this] { SSCommand5_Click(); };
    clicks_[ctl::SSCommand4] = [this] { SSCommand4_Click(); };
    for (int16_t i : {int16_t{0}, int16_t{1}}) {
        clicks_[ctl::SSCommand2[i]] = [this, i] { SSCommand2_Click(i); };
        clicks_[ctl::SSCommand3[i]] = [this, i] { SSCommand3_Click(i); };
        clicks_[ctl::Check2[i]] = [this, i] { ToggleByUser(ctl::Check2[i]); };
        clicks_[ctl::Check1[i]] = [this, i] { ToggleByUser(ctl::Check1[i]); };
        checkClicks_[ctl::Check2[i]] = [this, i] { Check2_Click(i); };
        checkClicks_[ctl::Check1[i]] = [this, i] { Check1_Click(i); };
    }
}

// --- Entry points (AppWindow's) and the fault path --------------------------

void frm_RIVO::RunLoad() {
    RunHandler([this] { Form_Load(); });
}

void frm_RIVO::RunClick(const ControlId& id) {
    if (unloaded_ || !windowEnabled_) return;
    auto it = controls_.find(id);
    if (it == controls_.end() || !it->second.enabled) return;
    auto click = clicks_.find(id);
    if (click == clicks_.end()) return;
    RunHandler(click->second);
}

void frm_RIVO::ToggleByUser(const ControlId& id) {
    // The user's click has toggled the box before the notification.
    ControlState& box = Mutable(id);
    box.value = box.value == 0 ? 1 : 0;
    view_.SetValue(id, box.value);
    RaiseCheckClick(id);
}

bool frm_RIVO::RunUnload() {
    if (unloaded_) return true;
    // A disabled window takes no close from the user; while the change is
    // written the connection must stay.
    if (!windowEnabled_) return false;
    RunHandler([this] {
        int16_t Cancel = 0;
        Form_Unload(Cancel);
        unloaded_ = Cancel == 0;
    });
    return unloaded_;
}

void frm_RIVO::ReportFailure(const std::exception& failure) {
    // A failure of the system or the library (an I/O error while listing,
    // memory) is reported like the system's own run-time errors. Each step
    // below may run out of memory itself; none of them may keep the process
    // from ending with the report's status.
    const std::u16string* shown = &outOfMemoryReport_;
    std::u16string report;
    try {
        report = RuntimeErrorReport(AsRuntimeError(failure));
        platform::WriteErrorReport(report);
        shown = &report;
    } catch (const std::exception&) {
        platform::WriteErrorBytes(platform::OutOfMemoryReportBytes());
    }
    try {
        shell_.MsgBox(*shown, MsgButtons::OK, MsgIcon::None, appTitle_);
    } catch (const std::exception&) {
        // The report is on standard error; a box that cannot be made is left out.
    }
    if (!unloaded_) {
        // The unload step only releases the connection; an open transaction
        // that it cannot roll back ends unkept with the process.
        try {
            Unload();
        } catch (const std::exception&) {
        }
    }
    shell_.EndProcess(kExitRuntimeError);
    std::abort();  // EndProcess never returns
}

// --- Control state -------------------------------------------------------------

const ControlState& frm_RIVO::State(const ControlId& id) const {
    auto it = controls_.find(id);
    if (it == controls_.end()) throw std::out_of_range("frm_RIVO has no such control");
    return it->second;
}

ControlState& frm_RIVO::Mutable(const ControlId& id) {
    auto it = controls_.find(id);
    if (it == controls_.end()) throw std::out_of_range("frm_RIVO has no such control");
    return it->second;
}

void frm_RIVO::SetCaption(const ControlId& id, const std::u16string& caption) {
    Mutable(id).caption = caption;
    view_.SetCaption(id, caption);
}

void frm_RIVO::SetBackColor(const ControlId& id, const Color& color) {
    Mutable(id).backColor = color;
    view_.SetBackColor(id, color);
}

void frm_RIVO::SetEnabled(const ControlId& id, bool enabled) {
    Mutable(id).enabled = enabled;
    view_.SetEnabled(id, enabled);
}

void frm_RIVO::SetWindowEnabled(bool enabled) {
    windowEnabled_ = enabled;
    Mutable(ctl::frm_RIVO).enabled = enabled;
    view_.SetWindowEnabled(enabled);
}

void frm_RIVO::SetChosen(const ControlId& id, bool chosen) {
    ControlState& button = Mutable(id);
    if (button.chosen == chosen) return;
    button.chosen = chosen;
    view_.SetChosen(id, chosen);
}

void frm_RIVO::SetCheckValue(const ControlId& id, int16_t value) {
    ControlState& box = Mutable(id);
    if (box.value == value) return;
    box.value = value;
    view_.SetValue(id, value);
    // The platform notifies a change made by the program like a click.
    RaiseCheckClick(id);
}

void frm_RIVO::RaiseCheckClick(const ControlId& id) {
    auto notify = checkClicks_.find(id);
    if (notify != checkClicks_.end()) notify->second();
}

void frm_RIVO::Message(const std::u16string& text) {
    shell_.MsgBox(text, MsgButtons::OK, MsgIcon::None, kAppTitle);
}

void frm_RIVO::Unload() {
    int16_t Cancel = 0;
    Form_Unload(Cancel);
    unloaded_ = true;
    shell_.UnloadWindow();
}

void frm_RIVO::ExitOperation(int status) {
    Unload();
    shell_.EndProcess(status);
    std::abort();  // EndProcess never returns
}

void frm_RIVO::ReportCompletion() {
    try {
        Message(u"終了しました");
    } catch (const std::exception&) {
        platform::WriteErrorBytes(platform::CompletionLineBytes());
    }
    try {
        Unload();
    } catch (const std::exception&) {
        // The change is in the database: releasing the connection can no
        // longer change the outcome.
    }
    shell_.EndProcess(kExitNormal);
    std::abort();  // EndProcess never returns
}

// --- Start-up and shutdown -------------------------------------------------------

void frm_RIVO::Form_Load() {
    // A second instance ends at once, silently, touching nothing.
    if (shell_.PrevInstance()) shell_.EndProcess(kExitRefused);

    Get_Install();
    if (IniDrive.empty()) {
        Message(u"コルヴェルが見つかりません\r\n終了します");
        shell_.EndProcess(kExitRefused);
    }

    SetCaption(ctl::Label1[2],
               u"注意）軽減税率の対象商品は、「店販登録」で軽減税率\r\n"
               u"　　　対象区分の変更を忘れずに行って下さい！");
    SetBackColor(ctl::Label5, Rgb(0, 134, 189));

    // The profile's complaints go to a message box of their own title.
    Get_DbInfo([this](const std::u16string& text, const std::u16string& title) {
        shell_.MsgBox(text, MsgButtons::OK, MsgIcon::None, title);
    });
    // A failed open is not looked at here: the headquarters check then
    // fails on the closed connection and the first query reports the error.
    L_Start_CN(MainCn);

    HonbuFlg = Check_Honbu(MainCn);
    if (HonbuFlg == kTrue) {
        Message(u"本部では実行できません\r\n終了します");
        ExitOperation(kExitRefused);
    }

    Get_Mise();

    if (VersionTooOld(ApliVersion, ApliVDate)) {
        Message(u"ＭＯＲＶＡのバージョンアップを\r\n行って最新版にしてから実行してください");
        ExitOperation(kExitRefused);
    }

    TaxOption.ReducedRate = -1;
    TaxOption.StandardRate10 = -1;
    TenTaxFlg = -1;

    // Centred on the screen; a window larger than the screen gets a
    // negative position, applied as it is.
    view_.SetWindowLeft((view_.ScreenWidth() - view_.WindowWidth()) / 2.0f);
    view_.SetWindowTop((view_.ScreenHeight() - view_.WindowHeight()) / 2.0f);
}

void frm_RIVO::Form_Unload(int16_t& /*Cancel*/) {
    L_End_CN(MainCn);
}

void frm_RIVO::SSCommand5_Click() {
    ExitOperation(kExitNormal);
}

Boolean frm_RIVO::Check_Honbu(ado::ConnectionRef& cn) {
    // The headquarters settings table can be read only at a headquarters.
    try {
        ado::RecordsetRef rs = ado::Require(cn).Execute(u" select * from MSHONB.dbo.MHSCTB ");
        if (rs && rs->State() == ado::adStateOpen) rs->Close();
        return kTrue;
    } catch (const RuntimeError&) {
        return kFalse;
    }
}

bool frm_RIVO::VersionTooOld(const std::u16string& ApliVersion, const std::u16string& ApliVDate) {
    // Plain comparisons of UTF-16 code units: "Version 2.2" is not before
    // "Version 2.16", and an empty text is before everything.
    const std::u16string head = ApliVersion.substr(0, 12);
    const std::u16string required =
        ApliVersion.substr(0, 9) == u"Version 1" ? u"Version 1.16" : u"Version 2.16";
    return head < required || ApliVDate < u"2019年09月06日";
}

Boolean frm_RIVO::L_Start_CN(ado::ConnectionRef& cn) {
    Boolean result = kFalse;
    try {
        cn = std::make_shared<ado::Connection>();
        cn->SetCommandTimeout(9999);
        result = kTrue;
        std::u16string errText;
        if (Open_CN(kKindMSKYAK, cn, errText) == -1) result = kFalse;
        return result;
    } catch (const RuntimeError&) {
        Close_CN(cn);
        return result;
    }
}

void frm_RIVO::L_End_CN(ado::ConnectionRef& cn) {
    Close_CN(cn);
}

}  // namespace rivo
