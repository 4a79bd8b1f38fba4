// The error report TFrmImprimeErros: the printable copy of the error list,
// one line per message in the copy's order, on A4 landscape pages under a
// title band naming the form type, with page numbers.
#pragma once

#include "report/report.h"

#include <memory>
#include <string>
#include <vector>

namespace orv::paradox {
class Table;
}

namespace orv::print {

// Turns the form-type code printed from TIPO_FORM into its name.
void QRDBText2Print(std::string& value);

class TFrmImprimeErros {
public:
    // `tblCad`: where TIPO_FORM is read (nullptr or closed: "Simplificado",
    // as for any unknown code).
    TFrmImprimeErros(std::vector<std::string> copy, const paradox::Table* tblCad, std::string supportFolder);
    ~TFrmImprimeErros();

    // Rebuilds the report over a new copy (every print shows the copy as it
    // stands then).
    void setCopy(std::vector<std::string> copy);

    report::Report& QuickRep1() { return *report_; }

private:
    void build();

    std::vector<std::string> copy_;
    const paradox::Table* tblCad_;
    std::string support_;
    std::unique_ptr<report::ListDataSet> messages_;
    std::unique_ptr<report::TableDataSet> cad_;
    std::unique_ptr<report::Report> report_;
};

} // namespace orv::print
