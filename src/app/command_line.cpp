// Reading the command line.
#include "app/command_line.h"

#include "util/text.h"

namespace rivo {

namespace {

// The option name of `arg` without its "--" (or "/"), and its "=value"
// split off; nullopt when `arg` is no option.
struct Option {
    std::u16string name;
    std::optional<std::u16string> value;
};

std::optional<Option> SplitOption(const std::u16string& arg, bool slashOptions) {
    std::u16string body;
    if (StartsWith(arg, u"--")) {
        body = arg.substr(2);
    } else if (slashOptions && StartsWith(arg, u"/")) {
        body = arg.substr(1);
    } else {
        return std::nullopt;
    }
    Option o;
    const size_t eq = body.find(u'=');
    o.name = body.substr(0, eq);
    if (eq != std::u16string::npos) o.value = body.substr(eq + 1);
    if (slashOptions) o.name = AsciiLower(o.name);
    return o;
}

std::optional<int16_t> Answer(const std::optional<std::u16string>& value, bool slashOptions) {
    if (!value) return std::nullopt;
    const std::u16string v = slashOptions ? AsciiLower(*value) : *value;
    if (v == u"yes") return 1;
    if (v == u"no") return 0;
    return std::nullopt;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::u16string>& args,
                                            bool slashOptions) {
    CommandLine cl;
    bool check = false, change = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::optional<Option> o = SplitOption(args[i], slashOptions);
        if (!o) return std::nullopt;
        if (o->name == u"check" || o->name == u"change") {
            bool& seen = o->name == u"check" ? check : change;
            if (seen || o->value) return std::nullopt;
            seen = true;
        } else if (o->name == u"reduced" || o->name == u"standard10") {
            int16_t& answer = o->name == u"reduced" ? cl.reducedRate : cl.standardRate10;
            const std::optional<int16_t> a = Answer(o->value, slashOptions);
            if (answer != -1 || !a) return std::nullopt;
            answer = *a;
        } else if (o->name == u"report") {
            if (cl.report) return std::nullopt;
            if (o->value) {
                cl.report = *o->value;
            } else {
                if (i + 1 >= args.size()) return std::nullopt;
                cl.report = args[++i];
            }
            if (cl.report->empty()) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (check == change) return std::nullopt;
    const bool answered = cl.reducedRate != -1 || cl.standardRate10 != -1;
    if (check) {
        if (answered) return std::nullopt;
        cl.mode = RunMode::Check;
    } else {
        if (cl.reducedRate == -1 || cl.standardRate10 == -1) return std::nullopt;
        cl.mode = RunMode::Change;
    }
    return cl;
}

std::u16string UsageText(bool slashOptions) {
    std::u16string text =
        u"使い方:\n"
        u"  rivo --check [--report ファイル]\n"
        u"      店舗が変更できる状態かを調べます（何も変更しません）。\n"
        u"  rivo --change --reduced=yes|no --standard10=yes|no [--report ファイル]\n"
        u"      「実行」と同じ変更を、指定した答えで行います。\n"
        u"      --reduced     軽減税率取扱（yes: する、no: しない）\n"
        u"      --standard10  通常税率を１０％に（yes: する、no: しない）\n"
        u"  --report ファイル  実行の記録をCSVファイルに１行追加します。\n";
    if (slashOptions) {
        text += u"  /check、/change、/reduced=yes、/report ファイル の形でも指定できます。\n";
    }
    text +=
        u"終了コード: 0 完了（--check: 変更できる状態）、1 実行時エラー、2 使い方の誤り、"
        u"3 中止（起動時の拒否、変更できない状態）";
    return text;
}

}  // namespace rivo
