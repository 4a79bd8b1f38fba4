// A report section naming a form the block catalogue lacks is a Status that
// names the form, for the caller to tell; the report is not built and
// nothing stops the program.
#include "catalogue/catalogue.h"
#include "print/questionnaire.h"
#include "testing/gui_app.h"

#include <gtest/gtest.h>

namespace {

using namespace orv;

TEST(UnknownForm, TheCatalogueAnswersWithAStatus)
{
    struct Case {
        const char* className;
        bool known;
    };
    for (const Case& c :
         {Case{"TFrmBloco05", true}, Case{"tfrmbloco09unid", true}, Case{"TFrmBloco99", false}, Case{"", false}}) {
        const catalogue::Form* form = nullptr;
        const paradox::Status s = catalogue::requireForm(c.className, form);
        EXPECT_EQ(s.isOk(), c.known) << c.className;
        EXPECT_EQ(form != nullptr, c.known) << c.className;
        if (!c.known) {
            EXPECT_EQ(s.code(), paradox::Status::Code::NotFound) << c.className;
            EXPECT_NE(s.message().find(std::string("formulário ") + c.className), std::string::npos) << s.message();
        }
    }
}

TEST(UnknownForm, AReportWithASectionOfAnUnknownFormIsNotBuilt)
{
    test::guiApp();
    const print::QuestionnaireData data(nullptr);
    print::ReportLayout layout = print::questionnaireReports().front();
    std::unique_ptr<report::Report> built;
    ASSERT_TRUE(print::buildReport(layout, data, {}, built));
    ASSERT_NE(built, nullptr);

    layout.sections.push_back({"BLOCO 99", "TFrmBloco99", 0});
    std::unique_ptr<report::Report> refused;
    const paradox::Status s = print::buildReport(layout, data, {}, refused);
    EXPECT_EQ(s.code(), paradox::Status::Code::NotFound);
    EXPECT_NE(s.message().find("TFrmBloco99"), std::string::npos) << s.message();
    EXPECT_EQ(refused, nullptr);
}

} // namespace
