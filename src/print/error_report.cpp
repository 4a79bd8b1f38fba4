/*
 * Lays out the error list as a report: the messages drive the detail band, while the table passed
 * in supplies the form type for the title. The constructor and setCopy both go through build,
 * which makes the data sets and the report anew from the stored copy, table pointer and support
 * folder. The bands refer to the data sets by plain pointer, so the object keeps them as members
 * next to the report.
 */
#include "print/error_report.h"

#include "print/questionnaire.h"
#include "print/title_band.h"

#include <algorithm>
#include <cmath>

namespace orv::print {

void QRDBText2Print(std::string& value) { value = formTypeName(value); }

TFrmImprimeErros::TFrmImprimeErros(std::vector<std::string> copy, const paradox::Table* tblCad,
                                   std::string supportFolder)
    : copy_(std::move(copy)), tblCad_(tblCad), support_(std::move(supportFolder))
{
    build();
}

TFrmImprimeErros::~TFrmImprimeErros() = default;

void TFrmImprimeErros::setCopy(std::vector<std::string> copy)
{
    // A reference taken earlier from QuickRep1 is no longer valid after this, because build
    // replaces the report.
    copy_ = std::move(copy);
    build();
}

void TFrmImprimeErros::build()
{
    messages_ = std::make_unique<report::ListDataSet>("MENSAGEM", copy_);
    cad_ = std::make_unique<report::TableDataSet>(tblCad_);
    report_ = std::make_unique<report::Report>("TFrmImprimeErros");
    report::Report& r = *report_;
    r.setPageLayout(report::a4Layout(QPageLayout::Landscape, 10));
    r.setDataSet(messages_.get());
    r.setDetailWhenEmpty(false);
    const double width = r.printableSize().width();

    TitleLines lines;
    lines.orvLabel = "ORV:";
    lines.descricaoData = cad_.get();
    lines.descricaoField = "TIPO_FORM";
    lines.descricaoHandler = QRDBText2Print;
    lines.logo = logoPath(support_);
    // Just under half the width, as the heading of the list starts at 0.5 of it.
    lines.textWidth = width * 0.48;
    report::Band& title = r.title();
    // The rule of the shared band stands under the logo; the title of the
    // list sits in the middle, above it.
    const double ruleY = layTitle(title, width, lines);
    title.addLabel(QRectF(width * 0.5, 18, width * 0.5, 20), "RELAÇÃO DE ERROS APÓS A VALIDAÇÃO",
                   report::Font{"Arial", 13, true}, report::Align::Left);
    title.height = ruleY + 8;

    // Every line as tall as the longest message needs, so that none is cut.
    const report::Font serif{"MS Serif", 9};
    // Starts from one line with an accent and a descender, so short messages share a normal
    // height. A measured 14.2 becomes 15 + 3 = 18, and the text box below, two less, gets 16.
    double lineH = std::ceil(report::measure(serif, "Ág").height()) + 3;
    for (const std::string& m : copy_)
        lineH = std::max(lineH, std::ceil(report::measure(serif, m, width).height()) + 3);
    report::Band& detail = r.detail();
    detail.height = lineH;
    detail.addDataText(QRectF(0, 1, width, lineH - 2), messages_.get(), "MENSAGEM", serif);

    report::Band& footer = r.footer();
    footer.height = 18;
    footer.addRule(QLineF(0, 2, width, 2), 0.5);
    footer.addPageNumber(QRectF(0, 4, width, 14), report::Font{"Arial", 9}, report::Align::Right);
}

} // namespace orv::print
