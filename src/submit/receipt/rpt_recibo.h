// The delivery receipt (TRptRecibo): one A4 portrait page with the
// identification of the questionnaire that was written to the medium, kept
// by the establishment. Its record is the T_CAD record whose NUMCAD and
// V028 equal the given values (the query QueryRecibo), found through the
// table engine: the values are compared as data, never put into a query
// text. Built fresh for every print, so that printing twice prints the same.
#pragma once

#include "report/report.h"

#include <map>
#include <string>

namespace orv::paradox {
class Table;
}

namespace orv::submit {

// QueryRecibo: the T_CAD record matching both parameters (text values).
class QueryRecibo : public report::DataSet {
public:
    std::string NUMCAD;
    std::string CNPJ;

    // Looks the record up; false when the table is closed. No match leaves
    // the query without a record (the receipt prints blank values).
    bool open(paradox::Table& tCad);
    bool found() const { return found_; }

    int recordCount() const override { return found_ ? 1 : 0; }
    std::string value(int record, std::string_view field) const override;

private:
    bool found_ = false;
    std::map<std::string, std::string> values_; // by field name in upper case
};

class TRptRecibo {
public:
    // `logoPath`: the logo picture at the header's left ("" : none).
    explicit TRptRecibo(const std::string& logoPath = {});
    TRptRecibo(const TRptRecibo&) = delete;
    TRptRecibo& operator=(const TRptRecibo&) = delete;

    report::Report QuickRepRecibo{"QuickRepRecibo"};
    QueryRecibo query;
    report::Label* moduleLabel = nullptr; // "ORV  -  ", followed by the module title

    // Appends the module title of the form type to the header line.
    void appendModuleTitle(const std::string& formType);
    // Sets both parameters from T_CAD's current record and opens the query.
    bool openFor(paradox::Table& tCad);

    std::vector<report::Report*> reports() { return {&QuickRepRecibo}; }
};

// The logo of the printouts among the program's support files ("" when missing).
std::string receiptLogo(const std::string& supportFolder);

// The receipt of the questionnaire in T_CAD (current record) as a PDF.
// false with `error` in Portuguese when it cannot be written.
bool receiptPdf(paradox::Table& tCad, const std::string& formType, const std::string& logoPath,
                const std::string& pdfPath, std::string& error, report::Document* model = nullptr);

} // namespace orv::submit
