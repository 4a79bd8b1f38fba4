// The printed pages read back from the PDF with poppler: block 07's three
// columns with the line of "07. Outros", the type floor, block 12's heading
// line and item labels, what stands beside an option, the screen-only
// sentence left off, the continued observation, the drawn check mark and
// the decimal comma.
#include "catalogue/catalogue.h"
#include "print/layout.h"
#include "print/questionnaire.h"

#include "testing/pdf_tools.h"
#include "testing/print_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using namespace orv;
using orv::print::Questionnaire;
using orv::print::QuestionnaireOptions;

// The observation is the last of the fourteen reports, so its further pages are numbered from 15
// on and shift no other page.
constexpr int obsPage = 14;

// The description is fixed to form type "H", in step with the answers from with() and
// tellingAnswers("H"). The options keep the module's address, so the module must outlive them.
// `support` is a parameter so that the check-mark test can print from a folder of its own.
QuestionnaireOptions filled(const store::TDataModuleORV& module, const std::string& support = ORV_SHARE_DIR)
{
    QuestionnaireOptions o;
    o.module = &module;
    o.setDescricao = true;
    o.descricao = print::formTypeName("H");
    o.supportFolder = support;
    return o;
}

// An empty message means the printing succeeded. The check is not fatal, so the path comes back
// even after a failure. When `doc` is given it receives the page model of the same printing, which
// lets a test compare the model with the PDF.
std::string pdfOf(const Questionnaire& q, const std::string& path, report::Document* doc = nullptr)
{
    EXPECT_EQ(report::printToPdf(q.reports(), path, doc).message(), "");
    return path;
}

// Starts from the telling answers and lets `extra` replace or add keys, so a test names just the
// fields it is about. Keys may be a bare field such as V034 or carry the table, as in T_OBS.OBS.
std::map<std::string, std::string> with(std::map<std::string, std::string> extra)
{
    std::map<std::string, std::string> v = test::tellingAnswers("H");
    for (auto& [k, val] : extra)
        v[k] = val;
    return v;
}

// A closing newline adds no empty last line, and an empty text gives an empty list. imagesOnPage
// relies on both when it counts.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The one line of the page's -layout text that holds `what`.
std::string lineWith(const std::string& pageText, const std::string& what)
{
    // The first match wins. Without one the result is an empty string, in which a later find gives
    // npos, so the caller's check fails instead of reading something wrong.
    for (const std::string& l : lines(pageText))
        if (l.find(what) != std::string::npos)
            return l;
    return {};
}

// The vertical middle of `a` lies within `b`'s extent: on one line.
bool sameLine(const QRectF& a, const QRectF& b) { return a.center().y() > b.top() && a.center().y() < b.bottom(); }

TEST(Paper, Block07EmergencyCareInThreeColumnsWithTheOtherSpecifiedOnItsLine)
{
    test::OpenQuestionnaire q(with({{"V070207", "T"}, {"V070207ESP", "QUEIMADOS"}}));
    report::Document doc;
    const std::string pdf = pdfOf(Questionnaire(filled(q.module)), q.dir.path + "/q.pdf", &doc);
    const std::string page = test::pdfText(pdf, 3);

    // Each line of the three columns, as the form lays them out.
    const std::vector<std::vector<std::string>> rows = {
        {"01. Pediatria", "04. Clínica", "07. Outros", "(Especifique) ---->>>", "QUEIMADOS"},
        {"02. Obstetrícia", "05 - Outras Especialidades Cirúrgicas", "08 - Neurocirurgia"},
        {"03. Psiquiatria", "06. Traumato-Ortopedia", "09 - Cirurgia Bucomaxilofacial"},
    };
    // The first caption of a row finds the printed line, and the other parts must then follow it
    // on that same line.
    for (const auto& row : rows) {
        const std::string line = lineWith(page, row.front());
        ASSERT_FALSE(line.empty()) << row.front();
        // `at` moves past each part found, so a part printed left of its neighbour is not found. A
        // missing part leaves `at` where it was, and the rest of the row is still checked.
        size_t at = 0;
        for (const std::string& part : row) {
            const size_t found = line.find(part, at);
            EXPECT_NE(found, std::string::npos) << "\"" << part << "\" not after its left neighbour in: " << line;
            if (found != std::string::npos)
                at = found + part.size();
        }
    }

    // The arrow points at the box: same line, the box right of the arrow.
    const report::Page* p = test::pageOf(doc, "TFrmRepHosp03");
    ASSERT_NE(p, nullptr);
    const report::PageText* other = p->labelWith("07. Outros");
    const report::PageText* arrow = p->labelWith("(Especifique) ---->>>");
    const report::PageText* box = p->textNamed("V070207ESP");
    ASSERT_TRUE(other && arrow && box);
    EXPECT_TRUE(sameLine(arrow->rect, other->rect));
    EXPECT_TRUE(sameLine(box->rect, arrow->rect));
    // The labels may touch, and half a pixel is allowed for rounding.
    EXPECT_GE(arrow->rect.left(), other->rect.right() - 0.5);
    // Measured from the width the text needs and not from the right edge of its rectangle, which
    // may be wider than the text.
    EXPECT_GE(box->rect.left(), arrow->rect.left() + arrow->needed.width());
    EXPECT_LT(p->labelWith("08 - Neurocirurgia")->rect.top(),
              p->labelWith("09 - Cirurgia Bucomaxilofacial")->rect.top());
    // Checks the column: 08 starts at the same left edge as 07, within half a pixel.
    EXPECT_NEAR(p->labelWith("08 - Neurocirurgia")->rect.left(), other->rect.left(), 0.5);

    // The same in the PDF's own coordinates.
    const auto words = test::pdfWords(pdf, 3);
    // Compares whole words, so the caption "(Especifique) ---->>>" is looked up by its second word
    // alone. An unknown word gives a PdfWord with empty text, which the assertions below catch
    // before its coordinates are used.
    auto word = [&](const std::string& w) {
        auto it = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& x) { return x.text == w; });
        return it == words.end() ? test::PdfWord{} : *it;
    };
    const test::PdfWord arrowWord = word("---->>>");
    const test::PdfWord value = word("QUEIMADOS");
    ASSERT_FALSE(arrowWord.text.empty());
    ASSERT_FALSE(value.text.empty());
    // Middles are compared, not tops, because caption and answer may differ in type size. For
    // boxes from 100 to 108 and from 99 to 110 the middles are 104 and 104.5, well within 3.
    EXPECT_NEAR((arrowWord.yMin + arrowWord.yMax) / 2, (value.yMin + value.yMax) / 2, 3);
    EXPECT_GT(value.xMin, arrowWord.xMax);

    EXPECT_TRUE(test::pdfToPng(pdf, test::screenshotsFolder() + "/block07-TFrmRepHosp03", 3));
}

// No printed word is smaller than 6 points, with the widest answer in every
// field (which must then wrap rather than shrink) or with telling answers.
TEST(Paper, NoTypeBelowSixPoints)
{
    // Filled from the schema, so a field added there is covered without a change here. An Alpha
    // field of size 10 gets ten times "W", one of the widest letters. Fields that are neither
    // Alpha nor Number stay unset.
    std::map<std::string, std::string> widest;
    for (const store::TableSchema& t : store::schema())
        for (const paradox::FieldDef& f : t.def.fields) {
            // The key carries the table's name, so fields of the same name in different tables
            // each get a value of their own size.
            const std::string name = std::string(t.name) + "." + f.name;
            if (f.type == paradox::FieldType::Alpha)
                widest[name] = std::string(static_cast<size_t>(f.size), 'W');
            else if (f.type == paradox::FieldType::Number)
                widest[name] = "99999999";
        }
    for (const auto& values : {widest, test::tellingAnswers("H")}) {
        test::OpenQuestionnaire q(values);
        report::Document doc;
        const std::string pdf = pdfOf(Questionnaire(filled(q.module)), q.dir.path + "/q.pdf", &doc);
        // Even the widest answers may not add a page. The loop over the PDF below also counts on
        // exactly fourteen.
        ASSERT_EQ(doc.pages.size(), 14u);
        for (const report::Page& p : doc.pages) {
            test::expectTidy(p);
            for (const report::PageText& t : p.texts)
                if (!t.text.empty()) {
                    // The page model counts in pixels of 1/96 inch: 8 pixels * 72 / 96 = 6 points,
                    // the floor of this test.
                    EXPECT_GE(t.pixelSize, 8) << p.report << ": " << t.text;
                }
        }
        // The same floor measured again in the finished PDF, which would show a shrinking that
        // happens after the layout.
        for (int page = 1; page <= 14; ++page) {
            const auto words = test::pdfWords(pdf, page);
            ASSERT_FALSE(words.empty()) << page;
            for (const test::PdfWord& w : words)
                // 6 pt type gives boxes of about 6.7 pt; 5.25 pt (7 pixels) about 5.9.
                EXPECT_GE(w.height(), 6.2) << "page " << page << ": " << w.text;
        }
    }
}

// A caption too long for its column at 6 points wraps after its "/" and
// takes the room of a second line; the group grows with it.
TEST(Paper, ACaptionTooLongAtTheFloorWrapsAndItsLineGrows)
{
    // Qt needs its application object before text can be measured, and this test opens no
    // questionnaire before it lays out.
    test::guiApp();
    catalogue::Item one;
    one.kind = catalogue::Kind::Check;
    one.caption = "20 - Pronto-Atendimento/Urgência";
    one.binding.field = "V030820";
    // A copy of the first item, so that both are check boxes and differ only in caption and field.
    catalogue::Item two = one;
    two.caption = "21 - Programa";
    two.binding.field = "V030821";
    catalogue::Item group;
    group.kind = catalogue::Kind::Group;
    group.caption = "8 - ALGUMAS";
    group.children = {one, two};

    // The wide column takes the caption on one line at full size. The narrow one cannot hold it
    // even at the smallest type, which forces the wrap.
    for (const double width : {400.0, 110.0}) {
        SCOPED_TRACE(width);
        report::Report r("R");
        // The table lookup answers null for every table, so the section is laid out without stored
        // data.
        print::Layouter layouter(
            r.detail(), [](store::TableId) { return nullptr; }, "R", 10, 500);
        // section() returns the height it used, and the band takes it over. A wrapped caption thus
        // makes the band taller.
        r.detail().height = layouter.section("BLOCO", {&group}, 0, width);
        paradox_test::TempDir dir;
        report::Document doc;
        ASSERT_EQ(report::printToPdf({&r}, dir.path + "/r.pdf", &doc).message(), "");
        const report::Page& p = doc.pages.at(0);
        test::expectTidy(p);
        // The page model keeps the caption as one text even when it is printed on several lines,
        // so it is found by its whole wording at both widths.
        const report::PageText* caption = p.labelWith(one.caption);
        ASSERT_NE(caption, nullptr);
        EXPECT_GE(caption->pixelSize, 8);
        const std::string text = test::pdfText(dir.path + "/r.pdf");
        const std::string first = lineWith(text, "20 -");
        if (width > 300) {
            EXPECT_EQ(caption->pixelSize, 10);
            EXPECT_NE(first.find("20 - Pronto-Atendimento/Urgência"), std::string::npos) << text;
        } else {
            // Two lines or more, the next caption below all of them.
            EXPECT_GT(caption->rect.height(), 2 * 8);
            // The end of the caption is missing from the line that starts with "20 -" but present
            // in the page's text, so it was wrapped and not cut.
            EXPECT_EQ(first.find("Urgência"), std::string::npos) << text;
            EXPECT_NE(text.find("Urgência"), std::string::npos) << text;
            // The next item has to start below the whole wrapped caption, again with half a pixel
            // for rounding.
            EXPECT_GE(p.labelWith("21 - Programa")->rect.top(), caption->rect.bottom() - 0.5);
        }
    }
}

TEST(Paper, Block12PrintsItsHeadingLineAndTheLetteredItemLabels)
{
    test::OpenQuestionnaire q(test::tellingAnswers("H"));
    const std::string pdf = pdfOf(Questionnaire(filled(q.module)), q.dir.path + "/q.pdf");
    // Page 8 follows the printed order of the reports, in which TFrmRepHosp06 stands eighth. It is
    // not derived from the block's number.
    const std::string page = test::pdfText(pdf, 8);
    const std::string heading = lineWith(page, "CONVÊNIOS");
    size_t at = 0;
    // Each search starts at the word found before, so the four words must come in this order from
    // left to right.
    for (const char* part : {"ESPECIALIDADES", "SUS", "PARTICULAR", "CONVÊNIOS"}) {
        const size_t found = heading.find(part, at);
        EXPECT_NE(found, std::string::npos) << part << " in: " << heading;
        if (found != std::string::npos)
            at = found;
    }
    // The heading line in one size.
    const auto words = test::pdfWords(pdf, 8);
    // This word marks the height of the heading line. It must be found before its position is used
    // below.
    auto convenios = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "CONVÊNIOS"; });
    ASSERT_NE(convenios, words.end());
    // The heading's words may also occur elsewhere on the page, so only those whose top lies
    // within 2 points of "CONVÊNIOS" are gathered.
    std::vector<double> heights;
    for (const test::PdfWord& w : words)
        if ((w.text == "ESPECIALIDADES" || w.text == "SUS" || w.text == "PARTICULAR" || w.text == "CONVÊNIOS") &&
            std::abs(w.yMin - convenios->yMin) < 2)
            heights.push_back(w.height());
    // Exactly four: a missing word gives fewer, one printed twice on the line gives more.
    ASSERT_EQ(heights.size(), 4u);
    // The smallest and the largest height together bound all four, so one comparison shows that
    // they share a type size.
    EXPECT_NEAR(*std::min_element(heights.begin(), heights.end()), *std::max_element(heights.begin(), heights.end()),
                0.05);
    // "Radiologia Médica" and "Radiologia Odontológia" with their lettered items.
    EXPECT_NE(lineWith(page, "Radiologia Médica").find("52a"), std::string::npos);
    for (const char* label : {"52a", "53a", "54a", "52b", "53b", "54b"})
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == label; }))
            << label;
    EXPECT_NE(lineWith(page, "Radiologia Odontológia").find("54b"), std::string::npos);
}

TEST(Paper, TheNatureToSpecifyStandsBesideItsOptionAndTheButtonsSentenceIsLeftOff)
{
    // V034 = 11 is the option that asks to specify, and V034NAT holds the words that must stand
    // beside it.
    test::OpenQuestionnaire q(with({{"V034", "11"}, {"V034NAT", "CONSORCIO XOKLENG"}}));
    // The blank form is checked too: the answer's place beside the option must not depend on there
    // being an answer.
    for (const bool withData : {true, false}) {
        report::Document doc;
        QuestionnaireOptions o = filled(q.module);
        // The values are matched by position: no module, no description set, an empty description,
        // the support folder. A member inserted among them would shift their meaning.
        if (!withData)
            o = QuestionnaireOptions{nullptr, false, "", ORV_SHARE_DIR};
        const std::string pdf = pdfOf(Questionnaire(o), q.dir.path + "/q.pdf", &doc);
        const report::Page* p = test::pageOf(doc, "TFrmRepHosp01");
        const report::PageText* option = p->labelWith("11 - Outras (Especifique ao lado)");
        const report::PageText* nature = p->textNamed("V034NAT");
        ASSERT_TRUE(option && nature);
        EXPECT_TRUE(sameLine(nature->rect, option->rect));
        // The answer must start after the width the option's text needs, otherwise the two would
        // overprint.
        EXPECT_GE(nature->rect.left(), option->rect.left() + option->needed.width());
        if (withData) {
            EXPECT_NE(lineWith(test::pdfText(pdf, 1), "11 - Outras (Especifique ao lado)").find("CONSORCIO XOKLENG"),
                      std::string::npos);
            // An option's box is named by its field and value, here V034=11.
            EXPECT_TRUE(p->boxNamed("V034=11")->marked);
        }
        const std::string second = test::folded(test::pdfText(pdf, 2));
        EXPECT_NE(second.find("BLOCO 04 - IDENTIFICAÇÃO DA ENTIDADE MANTENEDORA"), std::string::npos);
        // Two separate pieces of the sentence are looked for, so a remainder of it is noticed as
        // well.
        EXPECT_EQ(second.find("Se a Mantenedora"), std::string::npos);
        EXPECT_EQ(second.find("clique no botão"), std::string::npos);
    }
}

// A 1,500-word observation prints whole: its page, then further pages of
// the same report, each under the title band and "(continuação)".
TEST(Paper, ALongObservationContinuesOnFurtherPagesAndPrintsWhole)
{
    std::string obs;
    std::vector<std::string> words;
    for (int i = 1; i <= 1500; ++i) {
        // Adding 10000 and dropping the first digit pads to four digits: 1 gives 10001 and then
        // obs0001, 1500 gives obs1500. Each word is therefore unique and of equal length, so a
        // lost, repeated or misplaced one can be told.
        std::string w = "obs" + std::to_string(10000 + i).substr(1);
        words.push_back(w);
        obs += w;
        obs += i % 120 == 0 ? "\n" : " "; // a few paragraphs
    }
    // The key names the table as well as the field.
    test::OpenQuestionnaire q(with({{"T_OBS.OBS", obs}}));
    report::Document doc;
    const std::string pdf = pdfOf(Questionnaire(filled(q.module)), q.dir.path + "/q.pdf", &doc);
    const int pages = test::pdfInfo(pdf).pages;
    // Without more than fourteen pages the loop below would not meet a continued page, and the
    // test would show nothing about continuation.
    ASSERT_GT(pages, obsPage);
    // The page model and the PDF must agree in length, because the loop reads page n of the PDF
    // beside entry n - 1 of the model.
    ASSERT_EQ(doc.pages.size(), static_cast<size_t>(pages));

    std::string printed;
    for (int page = obsPage; page <= pages; ++page) {
        const std::string text = test::pdfText(pdf, page);
        printed += text + "\n";
        const std::string f = test::folded(text);
        const report::Page& p = doc.pages[static_cast<size_t>(page - 1)];
        EXPECT_EQ(p.report, "TFrmRepOBS") << page;
        for (const char* t : {"ZOLT", "ORV: Ambulatorial/Hospitalar", "Nr. Cadastro: 4321", "Nome: HOSPITAL XAVANTINA"})
            EXPECT_NE(f.find(t), std::string::npos) << "page " << page << ": " << t;
        // Compares two truths: the mark must be missing on the first observation page and present
        // on every later one.
        EXPECT_EQ(f.find("(continuação)") != std::string::npos, page > obsPage) << page;
        test::expectTidy(p);
    }
    // Every word once, in order.
    std::istringstream in(printed);
    std::vector<std::string> seen;
    // Reading by whitespace makes line breaks, indentation and page changes irrelevant. The
    // small-letter prefix "obs" leaves out the title band and the headings.
    for (std::string w; in >> w;)
        if (w.rfind("obs", 0) == 0)
            seen.push_back(w);
    // Equal lists mean that nothing was dropped at a page break, printed twice or cut within a
    // word.
    EXPECT_EQ(seen, words);
    EXPECT_TRUE(test::pdfToPng(pdf, test::screenshotsFolder() + "/observations-continued", obsPage + 1));
}

// Darkened pixels inside a box, its frame left out (96 dpi: one pixel per
// report pixel).
int inked(const test::GreyPage& g, const QRectF& box)
{
    // For a box from 10 to 26 the loops visit 13 to 23, eleven pixels each way. The margins keep
    // the frame out, so an unmarked box can count exactly 0.
    int n = 0;
    for (int y = static_cast<int>(box.top()) + 3; y < static_cast<int>(box.bottom()) - 2; ++y)
        for (int x = static_cast<int>(box.left()) + 3; x < static_cast<int>(box.right()) - 2; ++x)
            n += g.at(x, y) < 128;
    return n;
}

int imagesOnPage(const std::string& pdf, int page)
{
    // The same page is given as first and last, so pictures of other pages do not count. The path
    // is quoted because the command goes through a shell.
    const std::string out = test::capture("pdfimages -list -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                          " " + test::shellQuote(pdf) + " 2>/dev/null");
    // Three lines of output mean one picture. When the tool prints nothing the difference would be
    // -2, and the lower bound turns it into 0.
    return std::max(0, static_cast<int>(lines(out).size()) - 2); // two heading lines
}

// Without Checkado.bmp in the support folder every mark is drawn; with it,
// the picture is used.
TEST(Paper, MarksPrintWithoutTheCheckPictureAndUseItWhenPresent)
{
    test::OpenQuestionnaire q(test::tellingAnswers("H"));
    const std::string bare = q.dir.path + "/support";
    std::filesystem::create_directories(bare);
    // The logo is copied so that the check picture is the one thing missing from this folder.
    std::filesystem::copy_file(std::string(ORV_SHARE_DIR) + "/LogoZOLT.bmp", bare + "/LogoZOLT.bmp");

    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "with Checkado.bmp" : "without Checkado.bmp");
        report::Document doc;
        const std::string pdf = pdfOf(Questionnaire(filled(q.module, picture ? ORV_SHARE_DIR : bare)),
                                      q.dir.path + (picture ? "/with.pdf" : "/without.pdf"), &doc);
        // An absent check picture is no problem to report, since the mark is drawn instead. The
        // front() is evaluated only when the check fails, thus only when the list has an entry.
        EXPECT_TRUE(doc.problems.empty()) << doc.problems.front();
        // The logo, and the picture in each marked box when there is one.
        if (picture)
            EXPECT_GT(imagesOnPage(pdf, 1), 1);
        else
            EXPECT_EQ(imagesOnPage(pdf, 1), 1);
        // At 96 dpi one pixel of the image is one unit of the page model, so a box's rectangle can
        // be used on the image unscaled.
        const test::GreyPage g = test::pdfGrey(pdf, 1, 96, q.dir.path + "/grey");
        ASSERT_GT(g.width, 0);
        const report::Page* p = test::pageOf(doc, "TFrmRepHosp01");
        // Two boxes of the same group: the stored answer marks V031=4 and must leave V031=1 empty.
        const report::PageBox* marked = p->boxNamed("V031=4");
        const report::PageBox* empty = p->boxNamed("V031=1");
        ASSERT_TRUE(marked && empty);
        EXPECT_TRUE(marked->marked);
        EXPECT_GT(inked(g, marked->rect), 8);
        // Exactly zero: a stray stroke, or a frame reaching into the box, fails the test.
        EXPECT_EQ(inked(g, empty->rect), 0);
    }
}

TEST(Paper, NumbersPrintWithTheDecimalCommaAndTextsAsTyped)
{
    // The number and the text both hold a point, and only the number's may become a comma. The
    // hospital's name is in the title of each page, and its 1.5 cannot be mistaken for the 2.5
    // searched for below.
    test::OpenQuestionnaire q(with({{"V0502", "2.5"}, {"V021", "HOSPITAL 1.5"}}));
    report::Document doc;
    const std::string pdf = pdfOf(Questionnaire(filled(q.module)), q.dir.path + "/q.pdf", &doc);
    EXPECT_EQ(test::pageOf(doc, "TFrmRepHosp03")->textNamed("V0502")->text, "2,5");
    const std::string page = test::pdfText(pdf, 3);
    EXPECT_NE(page.find("2,5"), std::string::npos);
    EXPECT_EQ(page.find("2.5"), std::string::npos);
    EXPECT_NE(test::pdfText(pdf, 1).find("HOSPITAL 1.5"), std::string::npos);
}

} // namespace
