// The error report: title naming the form type, one line per message of the
// printable copy in its order, landscape pages as the lines need.
#include "print/error_report.h"

#include "paradox/table.h"
#include "testing/pdf_tools.h"
#include "testing/print_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace orv;

// Makes n distinct lines numbered from 001. The number stands in both the code and the text, so
// messages(200) ends with "Mensagem de teste número 200.", which the paging test looks for on the
// last page.
std::vector<std::string> messages(int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%03d", i + 1);
        out.push_back(std::string("Bloco05 Erro: ") + code + " - Mensagem de teste número " + code + ".");
    }
    return out;
}

TEST(ErrorReport, TitleNamesTheFormTypeOfTheQuestionnaire)
{
    // "X" is no known type and takes the same title as "S".
    const std::pair<const char*, const char*> cases[] = {
        {"S", "Simplificado"},
        {"D", "Serviço de Apoio à Diagnose e Terapia"},
        {"H", "Ambulatorial/Hospitalar"},
        {"X", "Simplificado"},
    };
    for (const auto& [type, name] : cases) {
        SCOPED_TRACE(type);
        // Declared before the form, which receives a pointer to this questionnaire's table, so the
        // table outlives the form.
        test::OpenQuestionnaire q(std::map<std::string, std::string>{{"TIPO_FORM", type}});
        print::TFrmImprimeErros form(messages(3), &q.module.tblCad(), ORV_SHARE_DIR);
        report::Document doc;
        const std::string pdf = q.dir.path + "/erros.pdf";
        // Comparing the message with "" instead of testing for success makes a failure show its
        // reason. The call also fills doc, so the laid-out page and the written PDF can be checked
        // side by side.
        ASSERT_EQ(report::printToPdf({&form.QuickRep1()}, pdf, &doc).message(), "");
        ASSERT_EQ(doc.pages.size(), 1u);
        // An ASSERT, because the next line dereferences the result.
        ASSERT_NE(doc.pages[0].textNamed("descricao"), nullptr);
        EXPECT_EQ(doc.pages[0].textNamed("descricao")->text, name);
        EXPECT_NE(doc.pages[0].labelWith("ORV:"), nullptr);
        const std::string text = test::folded(test::pdfText(pdf));
        EXPECT_NE(text.find(std::string("ORV: ") + name), std::string::npos) << text;
        EXPECT_NE(text.find("RELAÇÃO DE ERROS APÓS A VALIDAÇÃO"), std::string::npos);
        EXPECT_NE(text.find("ZOLT"), std::string::npos);
        test::expectTidy(doc.pages[0]);
    }
}

// With no messages the report still has one page. It carries the title but no MENSAGEM text.
TEST(ErrorReport, EmptyCopyPrintsTheTitleBandOnly)
{
    test::OpenQuestionnaire q(std::map<std::string, std::string>{{"TIPO_FORM", "H"}});
    print::TFrmImprimeErros form({}, &q.module.tblCad(), ORV_SHARE_DIR);
    report::Document doc;
    const std::string pdf = q.dir.path + "/vazio.pdf";
    ASSERT_EQ(report::printToPdf({&form.QuickRep1()}, pdf, &doc).message(), "");
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.pages[0].textNamed("MENSAGEM"), nullptr);
    EXPECT_NE(doc.pages[0].labelWith("RELAÇÃO DE ERROS APÓS A VALIDAÇÃO"), nullptr);
    EXPECT_EQ(test::pdfInfo(pdf).pages, 1);
}

TEST(ErrorReport, TwoHundredLinesRunOverLandscapePagesInOrderWithPageNumbers)
{
    test::OpenQuestionnaire q(std::map<std::string, std::string>{{"TIPO_FORM", "D"}});
    const std::vector<std::string> copy = messages(200);
    print::TFrmImprimeErros form(copy, &q.module.tblCad(), ORV_SHARE_DIR);
    report::Document doc;
    const std::string pdf = q.dir.path + "/erros.pdf";
    ASSERT_EQ(report::printToPdf({&form.QuickRep1()}, pdf, &doc).message(), "");
    const auto info = test::pdfInfo(pdf);
    // At least three pages, so the run includes one that is neither first nor last.
    EXPECT_GT(info.pages, 2);
    EXPECT_EQ(info.pages, static_cast<int>(doc.pages.size()));
    // A4 in points: 297 mm / 25.4 * 72 is 841.9, and 210 mm gives 595.3.
    EXPECT_NEAR(info.width, 841.9, 1); // A4 landscape
    EXPECT_NEAR(info.height, 595.3, 1);
    std::vector<std::string> printed;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        const report::Page& p = doc.pages[i];
        test::expectTidy(p);
        EXPECT_NE(p.labelWith("Página " + std::to_string(i + 1)), nullptr);
        // The title belongs to the first page alone, while the page number must be on each.
        EXPECT_EQ(p.labelWith("RELAÇÃO DE ERROS APÓS A VALIDAÇÃO") != nullptr, i == 0);
        for (const report::PageText& t : p.texts)
            if (t.name == "MENSAGEM")
                printed.push_back(t.text);
    }
    // Comparing the whole list catches a line lost, repeated or moved at a page break.
    EXPECT_EQ(printed, copy);
    // Reads the text of the last page from the PDF itself, to show that the final message made it
    // into the file and not just into doc.
    const std::string last = test::pdfText(pdf, info.pages);
    EXPECT_NE(last.find("Mensagem de teste número 200."), std::string::npos);
    EXPECT_TRUE(test::pdfToPng(pdf, test::screenshotsFolder() + "/TFrmImprimeErros", 1));
}

// The copy as it stands at each print: a rebuilt copy replaces the old lines.
TEST(ErrorReport, NewCopyReplacesTheLinesOfThePreviousPrint)
{
    test::OpenQuestionnaire q(std::map<std::string, std::string>{{"TIPO_FORM", "H"}});
    print::TFrmImprimeErros form(messages(5), &q.module.tblCad(), ORV_SHARE_DIR);
    // The form was built with five lines. If setCopy added to them the count below would be 6, and
    // if it came too late it would be 5.
    form.setCopy({"Bloco03 Erro: 301 - Falta informação."});
    // Laying out is enough for this check, so no PDF is written.
    const report::Document doc = report::layOut({&form.QuickRep1()});
    int lines = 0;
    for (const report::PageText& t : doc.pages.at(0).texts)
        lines += t.name == "MENSAGEM";
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(doc.pages[0].textNamed("MENSAGEM")->text, "Bloco03 Erro: 301 - Falta informação.");
}

} // namespace
