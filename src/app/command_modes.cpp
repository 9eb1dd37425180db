// --check and --change: the window's logic without a window.
#include "app/command_modes.h"

#include <exception>
#include <iterator>
#include <optional>
#include <vector>

#include "app/app_window.h"
#include "app/no_window_view.h"
#include "config/globals.h"
#include "db/ado/connection.h"
#include "db/ado/recordset.h"
#include "db/connection_control.h"
#include "db/db_kinds.h"
#include "platform/command_output.h"
#include "platform/error_output.h"
#include "platform/single_instance.h"
#include "tax/register_settings.h"
#include "tax/stamped_update.h"
#include "tax/tax_globals.h"
#include "util/runtime_error.h"
#include "util/text.h"
#include "util/value_conversion.h"

namespace rivo {

namespace {

const char16_t kConfirmation[] = u"変更開始しますか？";

bool IsRuntimeErrorReport(const std::u16string& text) {
    return StartsWith(text, u"実行時エラー '");
}

// Message boxes on standard output; the confirmation is answered Yes. The
// run-time error report is left to the fault path, which writes it to
// standard error. The end of the process comes back as ProcessExit, so
// that the run's record can still be written.
class ConsoleShell : public Shell {
  public:
    MsgAnswer MsgBox(const std::u16string& text, MsgButtons buttons, MsgIcon /*icon*/,
                     const std::u16string& /*title*/) override {
        ++shown;
        if (buttons == MsgButtons::YesNo) {
            // The confirmation of 実行 is what the command line answered;
            // any other question is declined, changing nothing.
            const bool yes = text == kConfirmation;
            platform::WriteOutputLines(text + (yes ? u" はい" : u" いいえ"));
            if (!yes) outcome = text;
            return yes ? MsgAnswer::Yes : MsgAnswer::No;
        }
        if (!IsRuntimeErrorReport(text)) platform::WriteOutputLines(text);
        outcome = text;
        return MsgAnswer::OK;
    }
    void DoEvents() override {}
    bool PrevInstance() override { return platform::PrevInstance(); }
    void UnloadWindow() override {}
    [[noreturn]] void EndProcess(int status) override { throw ProcessExit{status}; }

    std::u16string outcome;  // the last box other than the confirmation
    int shown = 0;
};

void Out(const std::u16string& line) {
    platform::WriteOutputLines(line);
}

std::u16string Number(long long n) {
    return DecimalText(n);
}

std::u16string YesNo(int16_t answer) {
    return answer == 1 ? u"する" : u"しない";
}

// The stored value behind a panel's text ("通常" is 0, "8%" is 8).
std::u16string FlagOfPanel(const std::u16string& text) {
    if (text == u"通常") return u"0";
    if (text == u"軽減税率") return u"1";
    if (text == u"インボイス") return u"2";
    return text;
}

std::u16string RateOfPanel(const std::u16string& text) {
    if (!text.empty() && text.back() == u'%') return text.substr(0, text.size() - 1);
    return text;
}

std::u16string OneLine(std::u16string text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            text.replace(i, 2, u"　");
        }
    }
    return text;
}

struct Run {
    int status = kExitNormal;
    std::u16string outcome;
};

// The settings of the window's panels as the report records them.
void RecordBefore(const frm_RIVO& form, ReportRecord& rec) {
    rec.before[0] = FlagOfPanel(form.State(ctl::SSPanel7).caption);
    rec.before[1] = RateOfPanel(form.State(ctl::SSPanel8).caption);
    rec.before[2] = RateOfPanel(form.State(ctl::SSPanel9).caption);
}

// Reads the store's row again on a connection of its own, after the run.
void RecordAfter(ReportRecord& rec) {
    try {
        ado::ConnectionRef cn = std::make_shared<ado::Connection>();
        std::u16string errText;
        if (Open_CN(kKindMSKYAK, cn, errText) == -1) {
            ado::Recordset rs;
            rs.Open(tax::Get_Mise_Query(MiseID), cn);
            if (!(rs.BOF() && rs.Eof())) {
                rec.after[0] = Number(Null_Int(rs.Fields(u"TaxRFlg")));
                rec.after[1] = Number(Null_Int(rs.Fields(u"TaxRitu")));
                rec.after[2] = Number(Null_Int(rs.Fields(u"TaxRituR")));
            }
            rs.Close();
        }
        Close_CN(cn);
    } catch (const std::exception&) {
        // The record then shows no settings after the run.
    }
}

// What start-up found, as far as it got.
void ListStartUp(const frm_RIVO& form, bool loaded, int status) {
    if (IniDrive.empty()) {
        Out(u"インストール: 見つかりません");
        return;
    }
    const std::u16string variant = IniName.substr(0, IniName.find(u'.'));
    Out(u"インストール: " + variant + u"（プロファイルのフォルダ " + IniDrive + IniSubDir + u"）");
    Out(u"プロファイル: " + IniDrive + IniSubDir + IniName);
    Out(u"サーバー MSTORI: " + DbTori);
    Out(u"サーバー MSJSHO: " + DbJsho);
    Out(u"サーバー MSKYAK: " + DbKyak);
    Out(u"サーバー MSURIA: " + DbUria);
    Out(u"サーバー MSLOCL: " + DbLocl);
    Out(u"サーバー MSHONB: " + DbHonb);
    Out(u"店舗ID: " + Number(MiseID));
    if (form.HonbuFlg == kTrue) {
        Out(u"本部: はい");
        return;
    }
    // The version gate is the only refusal after the settings were read.
    const bool tooOld = frm_RIVO::VersionTooOld(ApliVersion, ApliVDate);
    if (!loaded && !(status == kExitRefused && tooOld)) return;
    Out(u"本部: いいえ");
    Out(u"ホストのバージョン: " + ApliVersion + u"（" + ApliVDate + u"）");
    Out(std::u16string(u"バージョン確認: ") + (tooOld ? u"不合格" : u"合格"));
    Out(u"消費税取扱区分: " + form.State(ctl::SSPanel7).caption);
    Out(u"通常税率: " + form.State(ctl::SSPanel8).caption);
    Out(u"軽減税率: " + form.State(ctl::SSPanel9).caption);
    Out(u"レジ日付: " + SyoriDate);
}

// After a start-up that passed: the execute button's checks for each pair
// of answers, the statements it would issue and MTMISE's columns. Reads
// only. Returns the reason the store is not ready, or "" when it is.
std::u16string ListExecution(frm_RIVO& form) {
    const bool workFolder = form.WorkFolderFound();
    Out(u"作業フォルダ: " + (workFolder ? TmpDir : std::u16string(u"見つかりません")));
    const TaxOptionType chosen = TaxOption;
    // The execute button's own register-date rule, asked for the standard
    // rate of 10 %.
    TaxOption.StandardRate10 = 1;
    const bool dateAllows10 = form.RegisterDateRefusal().empty();
    Out(std::u16string(u"通常税率１０％への変更: ") +
        (dateAllows10 ? u"できます" : u"できません（レジ日付が2019/10/01より前）"));
    const bool storeRow = !form.State(ctl::SSPanel8).caption.empty();
    if (!storeRow) Out(u"店舗データ: 見つかりません");

    // What stops every pair, else the first pair's own refusal.
    std::u16string stopsAll;
    if (!workFolder) stopsAll = u"作業フォルダが見つかりません";
    if (!storeRow && stopsAll.empty()) stopsAll = u"変更対象の店舗データがありません";
    std::u16string notReady = stopsAll;
    for (int16_t reduced = 0; reduced <= 1; ++reduced) {
        for (int16_t standard10 = 0; standard10 <= 1; ++standard10) {
            TaxOption.ReducedRate = reduced;
            TaxOption.StandardRate10 = standard10;
            std::u16string refusal = stopsAll;
            if (refusal.empty()) refusal = OneLine(form.RegisterDateRefusal());
            if (notReady.empty() && !refusal.empty()) notReady = refusal;
            Out(u"実行 軽減税率取扱=" + YesNo(reduced) + u" 通常税率を１０％に=" +
                YesNo(standard10) + u": " +
                (refusal.empty() ? u"変更します" : u"変更しません（" + refusal + u"）"));
            const tax::StampedStatements st = tax::MiseJob2_Statements(SyoriDate);
            Out(u"  文1:" + st.Statement1);
            Out(u"  文2:" + st.Statement2);
        }
    }
    TaxOption = chosen;

    ado::Recordset rs;
    rs.Open(tax::Get_Mise_Query(MiseID), form.MainCn);
    for (int32_t i = 0; i < rs.FieldCount(); ++i) {
        const ado::FieldInfo f = rs.FieldDescription(i);
        Out(u"MTMISE列 " + f.name + u": " + f.typeName + u" サイズ " + Number(f.size) + u" 桁 " +
            Number(f.digits));
    }
    rs.Close();
    return notReady;
}

Run RunCheck(ReportRecord& rec) {
    NoWindowView view;
    ConsoleShell shell;
    AppWindow program(view, shell);
    frm_RIVO& form = program.Form();
    program.Load();
    Run run;
    const bool loaded = !program.EndedWith();
    if (!loaded) run.status = *program.EndedWith();
    ListStartUp(form, loaded, run.status);
    if (!IniDrive.empty()) rec.storeId = Number(MiseID);
    if (!loaded) {
        run.outcome = shell.outcome;
        if (run.status == kExitRefused)
            Out(u"判定: 実行できません（" + OneLine(run.outcome) + u"）");
        return run;
    }
    RecordBefore(form, rec);
    std::u16string notReady;
    try {
        form.RunHandler([&form, &notReady] { notReady = ListExecution(form); });
    } catch (const ProcessExit& exit) {
        // A run-time error was reported (standard error) and the window
        // unloaded.
        run.status = exit.status;
        run.outcome = shell.outcome;
        return run;
    }
    program.Close();
    if (notReady.empty()) {
        run.outcome = u"実行できます";
        Out(u"判定: " + run.outcome);
    } else {
        run.status = kExitRefused;
        run.outcome = u"実行できません（" + notReady + u"）";
        Out(u"判定: " + run.outcome);
    }
    return run;
}

Run RunChange(const CommandLine& cl, ReportRecord& rec) {
    NoWindowView view;
    ConsoleShell shell;
    AppWindow program(view, shell);
    frm_RIVO& form = program.Form();
    program.Load();
    if (!IniDrive.empty()) rec.storeId = Number(MiseID);
    Run run;
    if (program.EndedWith()) {
        run.status = *program.EndedWith();
        run.outcome = shell.outcome;
        return run;
    }
    RecordBefore(form, rec);
    // The user's way through the window: the two rows, then 実行.
    program.Click(ctl::SSCommand2[cl.reducedRate]);
    program.Click(ctl::SSCommand3[cl.standardRate10]);
    const int before = shell.shown;
    program.Click(ctl::SSCommand4);
    if (program.EndedWith()) {
        run.status = *program.EndedWith();
        run.outcome = shell.outcome;
        return run;
    }
    // 実行 returned with the window open: nothing was changed. Only the
    // confirmation was shown when the host's work folder is missing.
    if (shell.shown == before + 1) {
        shell.outcome = u"作業フォルダが見つかりません\r\n変更を中止しました";
        Out(shell.outcome);
    }
    program.Close();
    run.status = kExitRefused;
    run.outcome = shell.outcome;
    return run;
}

}  // namespace

std::u16string CsvField(const std::u16string& text) {
    const bool quote = text.find_first_of(u",\"\r\n") != std::u16string::npos ||
                       (!text.empty() && (text.front() == u' ' || text.back() == u' '));
    if (!quote) return text;
    std::u16string out = u"\"";
    for (char16_t c : text) {
        if (c == u'"') out += u'"';
        out += c;
    }
    out += u'"';
    return out;
}

std::string ReportHeader() {
    return "\xEF\xBB\xBF" + ToUtf8(
                                u"日時,コンピューター名,店舗ID,モード,変更前TaxRFlg,変更前TaxRitu,"
                                u"変更前TaxRituR,軽減税率取扱,通常税率を１０％に,変更後TaxRFlg,"
                                u"変更後TaxRitu,変更後TaxRituR,結果,終了コード\r\n");
}

std::string ReportLine(const ReportRecord& r) {
    const std::u16string fields[] = {r.dateTime,   r.computer,           r.storeId,   r.mode,
                                     r.before[0],  r.before[1],          r.before[2], r.answers[0],
                                     r.answers[1], r.after[0],           r.after[1],  r.after[2],
                                     r.outcome,    DecimalText(r.status)};
    std::u16string line;
    for (size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) line += u',';
        line += CsvField(fields[i]);
    }
    line += u"\r\n";
    return ToUtf8(line);
}

int RunCommandMode(const CommandLine& cl) {
    platform::AppendFile report;
    // The record is tried before anything is read: a report that cannot be
    // written stops the run with nothing changed.
    if (cl.report && !report.Open(*cl.report)) {
        platform::WriteErrorLines(u"記録ファイルに書き込めません: " + *cl.report +
                                  u"\r\n何も変更していません");
        return kExitRuntimeError;
    }
    ReportRecord rec;
    rec.dateTime = platform::LocalDateTimeText();
    rec.computer = platform::ComputerName();
    Run run;
    if (cl.mode == RunMode::Check) {
        rec.mode = u"check";
        run = RunCheck(rec);
    } else {
        rec.mode = u"change";
        rec.answers[0] = cl.reducedRate == 1 ? u"yes" : u"no";
        rec.answers[1] = cl.standardRate10 == 1 ? u"yes" : u"no";
        run = RunChange(cl, rec);
        if (report.IsOpen()) RecordAfter(rec);
    }
    if (!report.IsOpen()) return run.status;
    rec.outcome = run.outcome;
    rec.status = run.status;
    const std::string bytes = (report.IsEmpty() ? ReportHeader() : std::string()) + ReportLine(rec);
    if (!report.Append(bytes)) {
        platform::WriteErrorLines(u"記録ファイルに書き込めません: " + *cl.report +
                                  (run.status == kExitNormal && cl.mode == RunMode::Change
                                       ? u"\r\n変更は完了しています"
                                       : u""));
        return kExitRuntimeError;
    }
    return run.status;
}

}  // namespace rivo
