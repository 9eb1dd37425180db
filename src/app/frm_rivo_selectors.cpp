// frm_RIVO: the two yes/no selector rows and the execute-button gate.
//
// A row's buttons and check boxes share the element index, which is also
// the recorded choice: 0 "しない", 1 "する". ClickLock holds 9 while a button
// handler runs, so that the click notifications its own changes of the
// check boxes raise are ignored.
#include "app/frm_rivo.h"
#include "app/selector_colors.h"
#include "tax/tax_globals.h"

namespace rivo {

void frm_RIVO::SelectorClick(const ControlArray& button, const ControlArray& check, int16_t& option,
                             int16_t Index) {
    ClickLock = 9;
    for (int16_t i = 0; i <= 1; ++i) {
        SetBackColor(button[i], kNotChosen);
        SetChosen(button[i], false);
        SetCheckValue(check[i], 0);
    }
    SetBackColor(button[Index], kChosen);
    SetChosen(button[Index], true);
    option = Index;
    SetCheckValue(check[Index], 1);
    Check_Job();
    ClickLock = 0;
}

void frm_RIVO::SSCommand2_Click(int16_t Index) {
    SelectorClick(ctl::SSCommand2, ctl::Check2, TaxOption.ReducedRate, Index);
}

void frm_RIVO::SSCommand3_Click(int16_t Index) {
    SelectorClick(ctl::SSCommand3, ctl::Check1, TaxOption.StandardRate10, Index);
}

void frm_RIVO::Check2_Click(int16_t Index) {
    if (ClickLock != 0) return;
    SSCommand2_Click(Index);
}

void frm_RIVO::Check1_Click(int16_t Index) {
    if (ClickLock != 0) return;
    SSCommand3_Click(Index);
}

void frm_RIVO::Check_Job() {
    const bool bothChosen = TaxOption.StandardRate10 != -1 && TaxOption.ReducedRate != -1;
    SetEnabled(ctl::SSCommand4, bothChosen);
    // Pending paints and queued input run here, ClickLock still held.
    shell_.DoEvents();
}

}  // namespace rivo
