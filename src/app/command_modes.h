// The modes without a window: --check and --change. Both run the window's
// own logic (frm_RIVO's load step, its checks, the execute button) on a
// view that shows nothing and a shell that writes each message box's text
// to standard output and answers the confirmation with Yes. --check reads
// only; --change presses the two selector buttons and 実行 as a user would.
// With --report each run appends one record to a CSV file.
#pragma once

#include <string>

#include "app/command_line.h"

namespace rivo {

// Runs the mode of `cl` (Check or Change) and returns the exit status. The
// previous-instance test has been made.
int RunCommandMode(const CommandLine& cl);

// The report file's header (byte-order mark, column names, CR LF).
std::string ReportHeader();

// One record of the report: the fields quoted as CSV wants them, UTF-8,
// joined by commas, ended by CR LF.
struct ReportRecord {
    std::u16string dateTime;
    std::u16string computer;
    std::u16string storeId;
    std::u16string mode;
    std::u16string before[3];   // TaxRFlg, TaxRitu, TaxRituR
    std::u16string answers[2];  // reduced, standard10
    std::u16string after[3];
    std::u16string outcome;
    int status = 0;
};
std::string ReportLine(const ReportRecord& record);

// A CSV field: as it is, or in double quotes (quotes doubled) when it holds a
// comma, a quote, a line end or a leading or trailing blank.
std::u16string CsvField(const std::u16string& text);

}  // namespace rivo
