// The printed questionnaire: fourteen A4 pages in block order, read back
// from the PDF with poppler; the layout of every page checked on the page
// model; the marking family as one table of cases.
#include "catalogue/catalogue.h"
#include "paradox/table.h"
#include "print/questionnaire.h"
#include "print/value_handlers.h"
#include "store/schema.h"

#include "testing/pdf_tools.h"
#include "testing/print_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <unistd.h>

namespace {

using namespace orv;
using orv::print::Questionnaire;
using orv::print::QuestionnaireOptions;

// The description is looked up from the stored TIPO_FORM, so the title follows the answers: "S"
// gives Simplificado. The options keep only the module's address, so the module must stay open
// while they are in use.
QuestionnaireOptions filled(const store::TDataModuleORV& module)
{
    QuestionnaireOptions o;
    o.module = &module;
    o.setDescricao = true;
    o.descricao = print::formTypeName(module.table(store::TableId::Cad).asString("TIPO_FORM"));
    o.supportFolder = ORV_SHARE_DIR;
    return o;
}

// No module is handed over, and that is what makes the print blank, even while a filled
// questionnaire is open in the test. The support folder is still needed for the logo.
QuestionnaireOptions blank()
{
    QuestionnaireOptions o;
    o.supportFolder = ORV_SHARE_DIR;
    return o;
}

// A failed printing is recorded but does not end the test. The page model is handed out through
// `doc` when the caller wants it.
std::string pdfOf(const Questionnaire& q, const std::string& path, report::Document* doc = nullptr)
{
    EXPECT_EQ(report::printToPdf(q.reports(), path, doc).message(), "");
    return path;
}

TEST(Questionnaire, FilledPrintIsFourteenA4PagesInBlockOrderWithHeadingsTitleAndStoredValues)
{
    test::OpenQuestionnaire q(test::tellingAnswers("H"));
    report::Document doc;
    const std::string pdf = pdfOf(Questionnaire(filled(q.module)), q.dir.path + "/filled.pdf", &doc);
    // Read from the finished file, so these checks do not rest on the page model.
    const auto info = test::pdfInfo(pdf);
    EXPECT_EQ(info.pages, 14);
    EXPECT_NEAR(info.width, 595.3, 1); // A4 portrait, in points
    // A4 is 210 by 297 mm: 297 / 25.4 * 72 = 841.9 points, and one point of rounding is allowed.
    EXPECT_NEAR(info.height, 841.9, 1);
    EXPECT_TRUE(doc.problems.empty());

    const auto& layouts = print::questionnaireReports();
    // Both lengths are settled before the loop, which uses one index for the layouts and the
    // pages.
    ASSERT_EQ(layouts.size(), 14u);
    ASSERT_EQ(doc.pages.size(), 14u);
    std::string all;
    for (size_t i = 0; i < layouts.size(); ++i) {
        EXPECT_EQ(doc.pages[i].report, layouts[i].className);
        // PDF pages count from 1, the lists from 0. Text and headings go through the same folding,
        // so what it evens out cannot spoil the match.
        const std::string text = test::folded(test::pdfText(pdf, static_cast<int>(i) + 1));
        all += text + "\n";
        for (const auto& s : layouts[i].sections)
            EXPECT_NE(text.find(test::folded(s.heading)), std::string::npos)
                << layouts[i].className << ": " << s.heading;
        for (const char* t : {"ZOLT", print::departmentName, "ORV: Ambulatorial/Hospitalar", "Nr. Cadastro: 4321",
                              "Nome: HOSPITAL XAVANTINA"})
            EXPECT_NE(text.find(t), std::string::npos) << layouts[i].className << ": " << t;
        // The marks' pictures do not count here, although marked boxes may carry one: the page
        // model keeps boxes apart from pictures.
        EXPECT_EQ(doc.pages[i].pictures.size(), 1u); // the logo
    }
    // Searched in the text of all pages together: a value has to be printed somewhere, and this
    // loop does not say on which page.
    for (const char* v : test::tellingValues)
        EXPECT_NE(all.find(v), std::string::npos) << v;
    // The printed order of the reports, not the block numbers.
    const std::vector<std::string> order = {"TFrmRepHosp01", "TFrmRepHosp02", "TFrmRepHosp03", "TFrmRepHosp04",
                                            "TFrmRepHosp12", "TFrmRepHosp13", "TFrmRepHosp05", "TFrmRepHosp06",
                                            "TFrmRepHosp07", "TFrmRepHosp08", "TFrmRepHosp09", "TFrmRepHosp10",
                                            "TFrmRepHosp11", "TFrmRepOBS"};
    // Reports 12 and 13 come between 04 and 05. Moving a report in the table moves its page, and
    // other tests address pages by number.
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(layouts[i].className, order[i]);

    // A picture of every page, named by its report, for people to look at.
    const std::string shots = test::screenshotsFolder();
    for (size_t i = 0; i < layouts.size(); ++i)
        EXPECT_TRUE(test::pdfToPng(pdf, shots + "/" + layouts[i].className, static_cast<int>(i) + 1));
}

TEST(Questionnaire, BlankPrintShowsNoStoredValueAndNoMark)
{
    // The answers are stored and open on purpose, so their absence from the print shows that
    // blank() keeps them out.
    test::OpenQuestionnaire q(test::tellingAnswers("H"));
    report::Document doc;
    const std::string pdf = pdfOf(Questionnaire(blank()), q.dir.path + "/blank.pdf", &doc);
    EXPECT_EQ(test::pdfInfo(pdf).pages, 14);
    const std::string text = test::pdfText(pdf);
    for (const char* v : test::tellingValues)
        EXPECT_EQ(text.find(v), std::string::npos) << v;
    EXPECT_EQ(text.find("Ambulatorial/Hospitalar"), std::string::npos);
    for (const report::Page& p : doc.pages) {
        for (const report::PageBox& b : p.boxes)
            EXPECT_FALSE(b.marked) << p.report << " " << b.name;
        for (const report::PageText& t : p.texts) {
            // Texts with a name are the places for a field's answer and must be empty. Those
            // without a name are captions, which a blank form keeps.
            if (!t.name.empty()) {
                EXPECT_EQ(t.text, "") << p.report << " " << t.name;
            }
        }
        // Where the filled form names its type, the blank one shows the placeholder, on every
        // page.
        EXPECT_NE(p.labelWith(print::descriptionPlaceholder), nullptr) << p.report;
    }
    test::pdfToPng(pdf, test::screenshotsFolder() + "/blank-TFrmRepHosp01", 1);
}

TEST(Questionnaire, SimplifiedFormPrintsItsNameInEveryTitleAndTheOtherBlocksBlank)
{
    // Just two answers are stored, so whatever else appears as an answer or a mark would be wrong.
    test::OpenQuestionnaire q(std::map<std::string, std::string>{{"TIPO_FORM", "S"}, {"V021", "POSTO XERENTE"}});
    // Gives the page model without writing a PDF, which is enough where no printed text has to be
    // read back.
    const report::Document doc = report::layOut(Questionnaire(filled(q.module)).reports());
    ASSERT_EQ(doc.pages.size(), 14u);
    for (const report::Page& p : doc.pages) {
        // The prefix and the form's name are two labels in the page model. They appear as one
        // phrase only in the text of the PDF.
        EXPECT_NE(p.labelWith("ORV:  "), nullptr) << p.report;
        EXPECT_NE(p.labelWith("Simplificado"), nullptr) << p.report;
        ASSERT_NE(p.textNamed("V021"), nullptr) << p.report;
        EXPECT_EQ(p.textNamed("V021")->text, "POSTO XERENTE");
    }
    for (const char* r : {"TFrmRepHosp13", "TFrmRepHosp06", "TFrmRepHosp10"}) {
        const report::Page* p = test::pageOf(doc, r);
        ASSERT_NE(p, nullptr);
        for (const report::PageBox& b : p->boxes)
            EXPECT_FALSE(b.marked) << r << " " << b.name;
    }
}

// Every page fits: nothing cut, nothing overlapping, filled or blank.
TEST(Questionnaire, EveryReportFitsItsPageWithNothingCutOrOverlapping)
{
    test::OpenQuestionnaire q(test::tellingAnswers("H"));
    for (const bool withData : {true, false}) {
        // Filled and blank forms are judged separately, since answers can bring their own overlaps
        // and an empty answer area its own too.
        const Questionnaire printed(withData ? filled(q.module) : blank());
        const report::Document doc = report::layOut(printed.reports());
        ASSERT_EQ(doc.pages.size(), 14u);
        for (const report::Page& p : doc.pages)
            test::expectTidy(p);
    }
}

// The widest answer each field can hold still fits its answer area (in a
// smaller type where it must): nothing of an answer is cut.
TEST(Questionnaire, WidestAnswersAreNotCut)
{
    // Taken from the schema, so each field gets an answer as long as its declared size allows: a
    // size of 3 gives "WWW". Fields of types other than Alpha and Number stay unset.
    std::map<std::string, std::string> values;
    for (const store::TableSchema& t : store::schema())
        for (const paradox::FieldDef& f : t.def.fields) {
            // Naming the table keeps equally named fields of different tables apart, each with its
            // own width.
            const std::string name = std::string(t.name) + "." + f.name;
            if (f.type == paradox::FieldType::Alpha)
                values[name] = std::string(static_cast<size_t>(f.size), 'W');
            else if (f.type == paradox::FieldType::Number)
                values[name] = "99999999";
        }
    test::OpenQuestionnaire q(values);
    const report::Document doc = report::layOut(Questionnaire(filled(q.module)).reports());
    // Long answers have to fit the existing pages and may not push one over to a further page.
    ASSERT_EQ(doc.pages.size(), 14u);
    for (const report::Page& p : doc.pages)
        test::expectTidy(p);
    // The whole answer is still there: V021 holds 60 characters, and all of them reach the page
    // instead of a shortened text.
    EXPECT_EQ(test::pageOf(doc, "TFrmRepHosp01")->textNamed("V021")->text, std::string(60, 'W'));
}

// The items, numbers, captions and codes are the catalogue's: every bound
// control of every section is printed, every option and check box with a box.
TEST(Questionnaire, EveryBoundControlOfTheCatalogueIsOnItsPage)
{
    test::OpenQuestionnaire q(test::tellingAnswers("H"));
    const report::Document doc = report::layOut(Questionnaire(filled(q.module)).reports());
    std::set<std::string> seenForms;
    for (const auto& layout : print::questionnaireReports()) {
        const report::Page* p = test::pageOf(doc, layout.className);
        ASSERT_NE(p, nullptr);
        for (const auto& s : layout.sections) {
            // A form's part can be listed in more than one section and is checked at its first
            // appearance only. insert().second is false when the key, form class and part number
            // joined, was seen before.
            if (!seenForms.insert(s.formClass + std::to_string(s.part)).second)
                continue;
            const catalogue::Form* form = catalogue::findForm(s.formClass);
            ASSERT_NE(form, nullptr);
            // Split forms are checked as a whole below.
            if (s.part != 0)
                continue;
            for (const catalogue::BoundControl& c : catalogue::boundControls(*form)) {
                // Every bound control needs a place for its answer, whatever its kind. Check boxes
                // and radio groups need boxes besides.
                EXPECT_NE(p->textNamed(c.binding->field), nullptr) << layout.className << " " << c.binding->field;
                if (c.kind == catalogue::Kind::Check) {
                    EXPECT_NE(p->boxNamed(c.binding->field), nullptr) << layout.className << " " << c.binding->field;
                }
                if (c.kind == catalogue::Kind::Radio)
                    for (const auto& choice : c.item->choices) {
                        // A radio group has one box per choice, named by field and value, so value
                        // 4 of V031 must give V031=4.
                        EXPECT_NE(p->boxNamed(c.binding->field + "=" + choice.value), nullptr)
                            << layout.className << " " << c.binding->field << "=" << choice.value;
                        EXPECT_NE(p->labelWith(choice.caption), nullptr) << choice.caption;
                    }
            }
        }
    }
    // Block 03 over its two pages, block 09 units over its three sections.
    for (const auto& [form, reports] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"TFrmBloco03", {"TFrmRepHosp01", "TFrmRepHosp02"}}, {"TFrmBloco09Unid", {"TFrmRepHosp12"}}})
        for (const catalogue::BoundControl& c : catalogue::boundControls(*catalogue::findForm(form))) {
            // Counts the reports that show the field. 0 means it was lost in the split, 2 that it
            // is printed on both pages. A field repeated within one page still counts once.
            int found = 0;
            for (const std::string& r : reports)
                found += test::pageOf(doc, r)->textNamed(c.binding->field) != nullptr;
            EXPECT_EQ(found, 1) << form << " " << c.binding->field;
        }
}

// The handler table is exactly the catalogue's check boxes and radio groups
// on the reports that carry handlers, and holds 20 of the option kind and
// 114 of the check-box kind.
TEST(Questionnaire, HandlersSitOnTheCheckBoxesAndRadioGroupsOfTheirReports)
{
    test::OpenQuestionnaire q(test::tellingAnswers("H"));
    const report::Document doc = report::layOut(Questionnaire(filled(q.module)).reports());
    // The loop shows that each entry of the handler table has a matching control. The totals after
    // it keep entries from vanishing unnoticed, and the last loop looks the other way, from the
    // boxes back to the table.
    int options = 0, checks = 0;
    for (const print::HandledField& h : print::handledFields()) {
        const report::Page* p = test::pageOf(doc, h.report);
        ASSERT_NE(p, nullptr) << h.report;
        ASSERT_NE(p->textNamed(h.field), nullptr) << h.report << " " << h.field;
        const catalogue::Form* form = catalogue::formShowingField(h.field);
        ASSERT_NE(form, nullptr) << h.field;
        // Stays false when the form found for the field has no control bound to it. Without this
        // the comparison of kinds would simply not run and the entry would pass.
        bool found = false;
        for (const catalogue::BoundControl& c : catalogue::boundControls(*form))
            if (c.binding->field == h.field) {
                found = true;
                EXPECT_EQ(c.kind,
                          h.kind == print::HandlerKind::Option ? catalogue::Kind::Radio : catalogue::Kind::Check)
                    << h.field;
            }
        EXPECT_TRUE(found) << h.field;
        (h.kind == print::HandlerKind::Option ? options : checks)++;
    }
    // Each entry counts in exactly one of the two sums, so the table must have 20 + 114 = 134
    // entries.
    EXPECT_EQ(options, 20);
    EXPECT_EQ(checks, 114);
    // Nothing else on any page carries a box.
    for (const report::Page& p : doc.pages)
        for (const report::PageBox& b : p.boxes) {
            // Cuts V031=4 down to V031. A check box has no "=" in its name, find gives npos, and
            // substr keeps the whole name.
            const std::string field = b.name.substr(0, b.name.find('='));
            EXPECT_NE(print::handlerKind(p.report, field), print::HandlerKind::None) << p.report << " " << b.name;
        }
}

// One stored state and what a single field must show for it. Marks and text are expected
// separately: an option prints its code beside the boxes, even a code such as 13 that no box has,
// while a check box prints no letter for T or F.
struct MarkCase {
    const char* what;
    std::map<std::string, std::string> values;
    const char* report;
    const char* field;
    std::vector<std::string> marked; // the boxes of the field expected marked
    const char* printed;             // the text printed for the field
};

// clang-format off
const MarkCase markCases[] = {
    {"blank condition marks none",      {},                                      "TFrmRepHosp01", "V031",     {},                "" },
    {"condition 4 marks Extinto only",  {{"V031", "4"}},                         "TFrmRepHosp01", "V031",     {"V031=4"},        "4"},
    {"nature 2A",                       {{"V034", "2A"}},                        "TFrmRepHosp01", "V034",     {"V034=2A"},       "2A"},
    {"a value no option has",           {{"V034", "13"}},                        "TFrmRepHosp01", "V034",     {},                "13"},
    {"Nenhuma with 05 ticked",          {{"V031105", "T"}, {"V031106", "T"}},    "TFrmRepHosp02", "V031106",  {"V031106"},       "" },
    {"Nenhuma with 05 not ticked",      {{"V031105", "F"}, {"V031106", "T"}},    "TFrmRepHosp02", "V031106",  {"V031106"},       "" },
    {"05 untouched by Nenhuma",         {{"V031105", "F"}, {"V031106", "T"}},    "TFrmRepHosp02", "V031105",  {},                "" },
    {"F prints an empty box, no letter",{{"V031106", "F"}},                      "TFrmRepHosp02", "V031106",  {},                "" },
    {"maintainer's sphere",             {{"V0414", "3"}},                        "TFrmRepHosp02", "V0414",    {"V0414=3"},       "3"},
    {"attendance in the second table",  {{"PAR_EMG", "T"}},                      "TFrmRepHosp03", "PAR_EMG",  {"PAR_EMG"},       "" },
    {"accidents at work, no",           {{"V0705B", "5"}},                       "TFrmRepHosp03", "V0705B",   {"V0705B=5"},      "5"},
    {"water treatment",                 {{"V09060402", "T"}},                    "TFrmRepHosp12", "V09060402",{"V09060402"},     "" },
    {"haemodialysis yes",               {{"V090601", "1"}},                      "TFrmRepHosp12", "V090601",  {"V090601=1"},     "1"},
    {"high complexity cell",            {{"V1001", "T"}},                        "TFrmRepHosp13", "V1001",    {"V1001"},         "" },
    {"high complexity cell of T_0511A", {{"V1039", "T"}},                        "TFrmRepHosp13", "V1039",    {"V1039"},         "" },
};
// clang-format on

TEST(Questionnaire, MarkingFamily)
{
    for (const MarkCase& c : markCases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> values = c.values;
        // The form type is the same for all cases, so the table leaves it out.
        values["TIPO_FORM"] = "H";
        // A fresh questionnaire for each case, so no answer is carried over from the one before.
        test::OpenQuestionnaire q(values);
        const report::Document doc = report::layOut(Questionnaire(filled(q.module)).reports());
        const report::Page* p = test::pageOf(doc, c.report);
        ASSERT_NE(p, nullptr);
        std::vector<std::string> marked;
        int boxes = 0;
        // Used to match the exact name of a check box or the field with "=" for an option. The "="
        // matters: V031 alone is also the beginning of V031105, which is another field.
        const std::string field = c.field;
        for (const report::PageBox& b : p->boxes)
            if (b.name == field || b.name.rfind(field + "=", 0) == 0) {
                ++boxes;
                if (b.marked)
                    marked.push_back(b.name);
            }
        // Without a box found, a mistyped field name would pass the cases that expect no mark.
        EXPECT_GT(boxes, 0);
        // Compares names and not just a count, so a mark in the wrong box fails even when the
        // number is right.
        EXPECT_EQ(marked, c.marked);
        ASSERT_NE(p->textNamed(c.field), nullptr);
        EXPECT_EQ(p->textNamed(c.field)->text, c.printed);
        // A stored value that fits no option is not a problem to report: it marks nothing and is
        // printed as it is.
        EXPECT_TRUE(doc.problems.empty());
    }
}

TEST(Questionnaire, ConditionHasFourBoxesAndCollectionFive)
{
    test::OpenQuestionnaire q(std::map<std::string, std::string>{{"TIPO_FORM", "H"}});
    const report::Document doc = report::layOut(Questionnaire(filled(q.module)).reports());
    int condition = 0, collection = 0;
    // Each comparison adds 1 or 0. The "=" in the prefix leaves out fields such as V031105.
    for (const report::PageBox& b : test::pageOf(doc, "TFrmRepHosp01")->boxes)
        condition += b.name.rfind("V031=", 0) == 0;
    // The length picks names like V031105, which has seven characters, and leaves out longer names
    // with the same beginning.
    for (const report::PageBox& b : test::pageOf(doc, "TFrmRepHosp02")->boxes)
        collection += b.name.rfind("V0311", 0) == 0 && b.name.size() == 7;
    EXPECT_EQ(condition, 4);
    EXPECT_EQ(collection, 5);
}

// The pictures come from the program's support folder whatever the current
// folder is; an unreadable check mark still gives a whole print, with one
// message and the boxes framed.
TEST(Questionnaire, PicturesComeFromTheSupportFolderAndAnUnreadableOneIsToldOnce)
{
    test::OpenQuestionnaire q(test::tellingAnswers("H"));
    const std::string elsewhere = q.dir.path + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    // The current folder belongs to the whole process, so it is kept here and restored after the
    // first print, before later steps and tests use it.
    const std::string before = std::filesystem::current_path().string();
    // From here to the return no fatal check is made, so a failing one cannot leave the process in
    // the other folder.
    ASSERT_EQ(::chdir(elsewhere.c_str()), 0);
    report::Document doc;
    pdfOf(Questionnaire(filled(q.module)), q.dir.path + "/a.pdf", &doc);
    EXPECT_TRUE(doc.problems.empty()) << doc.problems.front();
    ASSERT_EQ(::chdir(before.c_str()), 0);

    const std::string broken = q.dir.path + "/support";
    std::filesystem::create_directories(broken);
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the print reads it.
    std::ofstream(broken + "/Checkado.bmp") << "not a picture";
    // The logo is a good copy, so the single message expected below can only concern the check
    // mark.
    std::filesystem::copy_file(std::string(ORV_SHARE_DIR) + "/LogoZOLT.bmp", broken + "/LogoZOLT.bmp");
    QuestionnaireOptions o = filled(q.module);
    o.supportFolder = broken;
    pdfOf(Questionnaire(o), q.dir.path + "/b.pdf", &doc);
    EXPECT_EQ(test::pdfInfo(q.dir.path + "/b.pdf").pages, 14);
    // Many boxes are marked in this print, yet the unreadable picture gives one message and not
    // one for each box.
    ASSERT_EQ(doc.problems.size(), 1u);
    EXPECT_NE(doc.problems[0].find("Checkado.bmp"), std::string::npos);
    // The box still counts as marked in the page model: the picture's failure does not change what
    // the answer means.
    EXPECT_TRUE(test::pageOf(doc, "TFrmRepHosp01")->boxNamed("V031=4")->marked);
}

} // namespace
