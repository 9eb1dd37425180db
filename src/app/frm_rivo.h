// The window frm_RIVO without its toolkit: the state of every control (taken
// from the control table), the start-up and its refusals, the two tax-option
// selectors, the change execution and the window's further operations. Every
// change of a control goes to the view; message boxes, the event loop and
// the end of the process go to the shell.
//
// AppWindow calls the Run* entry points only: each runs one handler under
// the one fault path (RunHandler), so no exception but ProcessExit ever
// leaves this class into a toolkit's event loop.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/control_table.h"
#include "app/shell.h"
#include "app/text_control.h"
#include "app/view.h"
#include "db/ado/types.h"
#include "util/boolean.h"
#include "util/runtime_error.h"
#include "util/value.h"

namespace rivo {

// The state of one control as the program sees it.
struct ControlState {
    std::u16string caption;
    std::optional<Color> backColor;
    bool enabled = true;
    int16_t value = 0;
    // Choice buttons: this is its row's chosen choice.
    bool chosen = false;
};

class frm_RIVO {
  public:
    frm_RIVO(View& view, Shell& shell);
    frm_RIVO(const frm_RIVO&) = delete;
    frm_RIVO& operator=(const frm_RIVO&) = delete;

    // --- Entry points (AppWindow's) -----------------------------------------
    // Loads the window (the whole start-up).
    void RunLoad();
    // A press of a button or a user click on a check box (the click has
    // toggled the box: the new value is recorded here before the handler
    // runs). Clicks on a disabled control, in a disabled window or after
    // the unload are ignored, as Windows delivers none.
    void RunClick(const ControlId& id);
    // The user closes the window through the window system: the unload
    // step. Returns false when the close is not taken: while the window is
    // disabled (the change is being written) it receives none.
    bool RunUnload();
    // Runs one handler under the fault path: a run-time error that reaches
    // it, or any failure of the system or the library (turned into a
    // run-time error), is reported once (ReportFailure). The handler is
    // called where it is, never copied: nothing that can fail (not even an
    // allocation for it) lies outside the fault path.
    template <typename Handler>
    void RunHandler(Handler&& handler) {
        try {
            handler();
        } catch (const std::exception& e) {
            ReportFailure(e);
        }
    }
    // Reports a failure that reached a handler or the load step: the
    // run-time error's report on standard error and in a message box, the
    // unload, exit status 1. Memory may have run out: whatever step cannot
    // be done any more is left out, the report of error 7 is written from
    // text prepared in advance, and the process still ends with status 1.
    [[noreturn]] void ReportFailure(const std::exception& failure);

    // --- Control state -------------------------------------------------------
    const ControlState& State(const ControlId& id) const;
    bool WindowEnabled() const { return windowEnabled_; }
    bool Unloaded() const { return unloaded_; }

    // --- Start-up and shutdown ---------------------------------------------
    void Form_Load();
    void Form_Unload(int16_t& Cancel);
    void SSCommand5_Click();
    Boolean Check_Honbu(ado::ConnectionRef& cn);
    void Get_Mise();
    // The host version gate: true when the host is too old for this tool.
    static bool VersionTooOld(const std::u16string& ApliVersion, const std::u16string& ApliVDate);
    Boolean L_Start_CN(ado::ConnectionRef& cn);
    void L_End_CN(ado::ConnectionRef& cn);

    // --- Tax-option selectors ------------------------------------------------
    void SSCommand2_Click(int16_t Index);
    void SSCommand3_Click(int16_t Index);
    void Check1_Click(int16_t Index);
    void Check2_Click(int16_t Index);
    void Check_Job();

    // --- Change execution and the master operations ------------------------
    void SSCommand4_Click();
    // The checks of the execute button before it changes anything: the
    // host's work folder (sets TmpDir; true when it exists), and the
    // register-date rule for the chosen options (the message that stops the
    // change, or "" when the date allows it).
    bool WorkFolderFound();
    std::u16string RegisterDateRefusal() const;
    // Rewrites the store's row of MTMISE; the number of rows changed.
    int32_t MiseJob2(std::u16string& TergetDay);
    void GijuJob(std::u16string& TergetDay);
    void TenJob(std::u16string& TergetDay);
    void MiseJob(std::u16string& TergetDay);
    Boolean Data_Check(int16_t& Mode, int16_t& Mode1);
    int32_t Keisan(int32_t& Terget, int16_t& TankaFlg);

    // --- Further operations of the window ----------------------------------
    void ReverseText(TextControl& Ctl);
    void MakeDirectory(const std::u16string& FileDirectory);
    Value Check_KyakID(int32_t KyakID);

    Boolean Get_StaffData2();
    Boolean Get_StaffData();
    std::u16string Get_StaffCode(std::u16string& StaffCode, std::u16string& StaffName);
    void Chenge_Sena();
    void Chenge_Syokai();
    void get_Kyak(int32_t& ID, int32_t& KyakID);
    void get_Syoukai();
    void get_Denpyo();
    int16_t Set_Denpyou();
    void Set_Memo();
    void Make_Memo(int16_t& MiseCode, std::u16string& KyakCode);
    void Set_MKKZRK(ado::RecordsetRef& RS);
    void Chenge_Code();
    void Chenge_Essens();
    void get_Mail();
    void get_Mail2();
    std::u16string Check_Mail(int32_t& KyakID);
    Boolean Check_Chakusin(int32_t& KyakID, int16_t& Mode);
    void Set_Shohin();
    int32_t Get_ShokaiSya(int32_t& TergetKyakID);
    int16_t Set_WriteData2();
    Boolean Set_WriteData3(int16_t& Mise, int32_t& Kyak);

    // --- Window state --------------------------------------------------------
    int16_t ClickLock = 0;      // 9 while a selector button handler runs
    Boolean HonbuFlg = kFalse;  // -1 at a headquarters installation
    ado::ConnectionRef MainCn;  // the shared connection, MSKYAK

  private:
    ControlState& Mutable(const ControlId& id);
    void SetCaption(const ControlId& id, const std::u16string& caption);
    void SetBackColor(const ControlId& id, const Color& color);
    void SetEnabled(const ControlId& id, bool enabled);
    void SetWindowEnabled(bool enabled);
    void SetChosen(const ControlId& id, bool chosen);
    // Sets a check box's value; a change raises its click notification.
    void SetCheckValue(const ControlId& id, int16_t value);
    void RaiseCheckClick(const ControlId& id);
    // The selector button handler shared by both rows.
    void SelectorClick(const ControlArray& button, const ControlArray& check, int16_t& option,
                       int16_t Index);
    // A user's click on a check box: it toggles, then notifies.
    void ToggleByUser(const ControlId& id);
    void Message(const std::u16string& text);
    // Unloads the window: the unload step, then off the screen.
    void Unload();
    // Unloads and ends the process with `status`.
    [[noreturn]] void ExitOperation(int status);
    // The end after the change was committed: completion, whatever fails
    // from here on. The completion box is shown if it can be, else its text
    // goes to standard error; the unload is tried; the status is 0.
    [[noreturn]] void ReportCompletion();

    View& view_;
    Shell& shell_;
    // Made before any handler runs, for when memory has run out.
    const std::u16string outOfMemoryReport_;
    const std::u16string appTitle_;
    std::map<ControlId, ControlState> controls_;
    // What a user's click on a control runs; a control without an entry
    // (a label, a panel) runs nothing.
    std::map<ControlId, std::function<void()>> clicks_;
    // What a check box's click notification runs, whether the user or the
    // program changed its value.
    std::map<ControlId, std::function<void()>> checkClicks_;
    bool windowEnabled_ = true;
    bool unloaded_ = false;
};

}  // namespace rivo
