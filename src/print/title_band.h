// The title band that the questionnaire pages and the error report share:
// logo at the left, beside it the institute, its department and "ORV:"
// with the form type's name, a rule across the band.
#pragma once

#include "report/report.h"

#include <string>

namespace orv::print {

struct TitleLines {
    std::string orvLabel;                           // "ORV:  " on the questionnaire, "ORV:" on the error report
    std::string descricao;                          // shown after it, unless `descricaoText` is given
    const report::DataSet* descricaoData = nullptr; // a data-aware text instead of a label
    std::string descricaoField;
    report::BeforePrint descricaoHandler;
    std::string logo;     // picture path
    double textWidth = 0; // right end of the three lines; 0: the band's width
};

// Lays the logo and the three lines out at the top of `band`; returns the
// y of the rule drawn under them.
double layTitle(report::Band& band, double width, const TitleLines& lines);

} // namespace orv::print
