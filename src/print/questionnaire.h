// The printed questionnaire: fourteen reports, one A4 portrait page each, in
// block order, built from the block catalogue. Filled, the data-aware texts
// read the data module's tables; blank, they read nothing.
#pragma once

#include "report/report.h"
#include "store/fwd.h"
#include "store/schema.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::print {

// The form-type name printed in titles: "H" "Ambulatorial/Hospitalar",
// "D" "Serviço de Apoio à Diagnose e Terapia", anything else "Simplificado".
std::string formTypeName(std::string_view formType);

// The institute and its coordinating department, as every title band names them.
inline constexpr const char* instituteName = "ZOLT";
inline constexpr const char* departmentName = "Diretoria de Pesquisas - Coordenação de Estatísticas de Saúde";
// What `descricao` shows when nobody sets it (the blank print): a line to
// write the form type on by hand.
inline constexpr const char* descriptionPlaceholder = "______________________________";

// The pictures, read from the program's support folder (never the current one).
std::string checkPicturePath(const std::string& supportFolder);
std::string logoPath(const std::string& supportFolder);

// One block heading on a report and where its items come from.
struct SectionLayout {
    std::string heading;   // printed word for word
    std::string formClass; // the catalogue form ("TFrmBloco03")
    int part = 0;          // 0: the whole form; else the part of a split form (block 03, block 09 units)
};

struct ReportLayout {
    std::string className; // "TFrmRepHosp01"
    store::TableId driving;
    std::vector<SectionLayout> sections;
};

// The fourteen reports in printing order.
const std::vector<ReportLayout>& questionnaireReports();

// The tables the reports read, as data sets; a missing module or a closed
// table reads blank.
class QuestionnaireData {
public:
    explicit QuestionnaireData(const store::TDataModuleORV* module);
    const report::DataSet* table(store::TableId id) const;

private:
    std::array<std::unique_ptr<report::TableDataSet>, 10> sets_;
};

struct QuestionnaireOptions {
    const store::TDataModuleORV* module = nullptr; // nullptr: every text prints blank
    // Set on the filled print to the form type's name; unset, `descricao`
    // keeps its placeholder.
    bool setDescricao = false;
    std::string descricao;
    std::string supportFolder;
};

// The fourteen reports, built fresh (every box empty), owning their data.
class Questionnaire {
public:
    explicit Questionnaire(const QuestionnaireOptions& options);
    ~Questionnaire();
    std::vector<report::Report*> reports() const;
    // The base font size each report was laid out at (shrunk until it fits).
    double fontSize(size_t report) const { return sizes_.at(report); }

private:
    QuestionnaireData data_;
    std::vector<std::unique_ptr<report::Report>> reports_;
    std::vector<double> sizes_;
};

// Builds one report of the set. Exposed for the tests of a single page.
std::unique_ptr<report::Report> buildReport(const ReportLayout& layout, const QuestionnaireData& data,
                                            const QuestionnaireOptions& options, double* fontSize = nullptr);

} // namespace orv::print
