// The report layer: bands, data-aware texts with their before-print
// handlers, answer boxes, pages as the detail lines need, PDF output.
#include "report/report.h"

#include "testing/gui_app.h"
#include "testing/pdf_tools.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace orv::report;

namespace {

class ReportLayer : public ::testing::Test {
protected:
    // Qt's font classes need an application object, so it is there before a test lays anything
    // out.
    void SetUp() override { orv::test::guiApp(); }
    paradox_test::TempDir dir;
    std::string file(const std::string& name) const { return dir.path + "/" + name; }

    // Writes a plain black picture, 12 by 11 pixels, and returns its path. The box in the first
    // test is expected to measure 14 by 13, two more each way.
    std::string checkPicture()
    {
        QImage img(12, 11, QImage::Format_RGB32);
        img.fill(Qt::black);
        const std::string path = file("check.bmp");
        img.save(QString::fromStdString(path), "BMP");
        return path;
    }
};

// A box painted before the text whose handler marks it is still marked:
// handlers run before anything of the band is painted.
TEST_F(ReportLayer, HandlerMarksBoxesWhereverTheyStandAndMayChangeTheText)
{
    ListDataSet data("V031", {"T"});
    Report r("R");
    r.setDataSet(&data);
    r.setCheckPicture(checkPicture());
    // The handler below holds this reference, so the box must stay where it is in memory while
    // further items are added to the band.
    AnswerBox& box = r.detail().addBox(QPointF(10, 10), "box");
    // The handler receives the text by reference: it first reads the value of the field and then
    // empties what will be printed.
    r.detail().addDataText(QRectF(40, 10, 100, 14), &data, "V031", {}, [&box](std::string& text) {
        if (text == "T")
            box.mark();
        text.clear();
    });
    r.detail().addDataText(QRectF(40, 30, 100, 14), &data, "v031"); // names match without regard to case
    r.detail().height = 60;

    Document doc;
    // An empty message stands for success. The last argument receives the laid-out pages, which
    // the checks below read instead of the PDF.
    ASSERT_EQ(printToPdf({&r}, file("r.pdf"), &doc).message(), "");
    ASSERT_EQ(doc.pages.size(), 1u);
    const Page& p = doc.pages[0];
    ASSERT_NE(p.boxNamed("box"), nullptr);
    EXPECT_TRUE(p.boxNamed("box")->marked);
    EXPECT_EQ(p.boxNamed("box")->rect.size(), QSizeF(14, 13));
    ASSERT_EQ(p.texts.size(), 2u);
    // The emptied text still has its place in the model, and the second one, which has no handler,
    // prints the value untouched. The change therefore stays with the one item and does not reach
    // the data set.
    EXPECT_EQ(p.texts[0].text, "");
    EXPECT_EQ(p.texts[1].text, "T");
    EXPECT_TRUE(doc.problems.empty());
    EXPECT_EQ(orv::test::pdfInfo(file("r.pdf")).pages, 1);
}

TEST_F(ReportLayer, DetailLinesRunOverAsManyPagesAsTheyNeedWithPageNumbers)
{
    std::vector<std::string> rows;
    // 200 lines of height 16 need 3200 in all, more than two landscape pages can take.
    for (int i = 0; i < 200; ++i)
        rows.push_back("Linha " + std::to_string(i + 1));
    ListDataSet data("MENSAGEM", rows);
    Report r("E");
    r.setPageLayout(a4Layout(QPageLayout::Landscape));
    r.setDataSet(&data);
    r.title().height = 80;
    r.title().addLabel(QRectF(0, 0, 300, 20), "TITULO DO RELATORIO", Font{"Arial", 13, true});
    r.detail().height = 16;
    r.detail().addDataText(QRectF(0, 0, 600, 16), &data, "MENSAGEM", Font{"MS Serif", 9});
    r.footer().height = 20;
    r.footer().addPageNumber(QRectF(0, 2, 1000, 16));

    Document doc;
    ASSERT_EQ(printToPdf({&r}, file("e.pdf"), &doc).message(), "");
    ASSERT_GT(doc.pages.size(), 2u);
    // Every line once, in order, each inside its page's area.
    std::vector<std::string> seen;
    for (const Page& p : doc.pages)
        for (const PageText& t : p.texts)
            if (t.name == "MENSAGEM") {
                seen.push_back(t.text);
                // Moving a rectangle of the area's size to the area's corner gives the area back,
                // so the text positions in the model are measured from the page, not from the
                // margin.
                EXPECT_TRUE(QRectF(QPointF(0, 0), p.area.size()).translated(p.area.topLeft()).contains(t.rect))
                    << t.text;
            }
    // Comparing the whole list shows a line lost at a page break as well as one printed twice or
    // out of order.
    EXPECT_EQ(seen, rows);
    EXPECT_NE(doc.pages[0].labelWith("TITULO DO RELATORIO"), nullptr);
    EXPECT_EQ(doc.pages[1].labelWith("TITULO DO RELATORIO"), nullptr); // the title band prints once
    // The number on the last page equals the count of pages, so numbering starts at 1.
    EXPECT_NE(doc.pages.back().labelWith("Página " + std::to_string(doc.pages.size())), nullptr);

    // The checks so far read the model; from here the written file is examined with outside tools,
    // to see that it agrees.
    const auto info = orv::test::pdfInfo(file("e.pdf"));
    EXPECT_EQ(info.pages, static_cast<int>(doc.pages.size()));
    EXPECT_GT(info.width, info.height); // landscape
    const std::string text = orv::test::pdfText(file("e.pdf"));
    EXPECT_NE(text.find("Linha 200"), std::string::npos);
    EXPECT_NE(text.find("Página 2"), std::string::npos);
}

TEST_F(ReportLayer, EmptyDataSetPrintsTheDetailOnceOrNotAtAllAsAsked)
{
    // A field with no rows, as opposed to a report with no data set at all.
    ListDataSet none("MENSAGEM", {});
    for (const bool once : {true, false}) {
        Report r("E");
        r.setDataSet(&none);
        r.setDetailWhenEmpty(once);
        r.title().height = 20;
        r.title().addLabel(QRectF(0, 0, 200, 20), "TITULO");
        r.detail().height = 20;
        r.detail().addDataText(QRectF(0, 0, 200, 20), &none, "MENSAGEM");
        const Document doc = layOut({&r});
        // One page in both cases: the title prints even when the detail is left out.
        ASSERT_EQ(doc.pages.size(), 1u);
        // The lookup gives null when the text was not laid out, so one comparison covers both
        // settings.
        EXPECT_EQ(doc.pages[0].textNamed("MENSAGEM") != nullptr, once);
        EXPECT_NE(doc.pages[0].labelWith("TITULO"), nullptr);
    }
}

// An unreadable check-mark picture: the print completes, the box is framed
// and reported marked in the model, and the problem is told once.
TEST_F(ReportLayer, UnreadableCheckPictureIsReportedOnceAndThePrintCompletes)
{
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the report uses it.
    std::ofstream(file("broken.bmp")) << "not a picture";
    Report r("R");
    r.setCheckPicture(file("broken.bmp"));
    r.detail().height = 40;
    // Two marked boxes both call for the picture, yet a single problem is expected below. No data
    // set is given here, and the detail still prints.
    r.detail().addBox(QPointF(0, 0), "a").mark();
    r.detail().addBox(QPointF(20, 0), "b").mark();
    Document doc;
    ASSERT_EQ(printToPdf({&r}, file("r.pdf"), &doc).message(), "");
    ASSERT_EQ(doc.problems.size(), 1u);
    EXPECT_NE(doc.problems[0].find("broken.bmp"), std::string::npos);
    EXPECT_EQ(doc.pages.at(0).boxes.size(), 2u);
    EXPECT_EQ(orv::test::pdfInfo(file("r.pdf")).pages, 1);
}

// Nothing half-written: a failed write leaves no file, a good one replaces
// the old file whole.
TEST_F(ReportLayer, PdfIsWrittenWholeOrNotAtAll)
{
    Report r("R");
    r.detail().height = 20;
    r.detail().addLabel(QRectF(0, 0, 200, 20), "CONTEUDO");
    // The folder does not exist. The print must fail, name the path in its message and not create
    // the folder.
    const orv::paradox::Status missing = printToPdf({&r}, file("missing/r.pdf"));
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.message().find("missing/r.pdf"), std::string::npos) << missing.message();
    EXPECT_FALSE(std::filesystem::exists(file("missing")));

    // An existing file with other content, closed at the end of the statement, for the next print
    // to replace.
    std::ofstream(file("old.pdf")) << "old";
    ASSERT_EQ(printToPdf({&r}, file("old.pdf")).message(), "");
    EXPECT_NE(orv::test::pdfText(file("old.pdf")).find("CONTEUDO"), std::string::npos);
    // The old name must be the sole entry left, so neither the failed print nor the good one may
    // leave a working file behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_TRUE(e.path().filename() == "old.pdf") << e.path();
}

// An answer wider than its area shrinks to fit when asked; otherwise the
// model shows it cut.
TEST_F(ReportLayer, ShrinkToFitKeepsAWideAnswerInsideItsArea)
{
    ListDataSet data("V021", {std::string(40, 'W')});
    for (const bool shrink : {true, false}) {
        Report r("R");
        r.setDataSet(&data);
        r.detail().height = 20;
        DataText& t = r.detail().addDataText(QRectF(0, 0, 200, 16), &data, "V021");
        // Wrapping is off, so a second line cannot make the text fit and just shrinking decides
        // the outcome.
        t.wrap = false;
        t.shrinkToFit = shrink;
        const Document doc = layOut({&r});
        const PageText& printed = doc.pages.at(0).texts.at(0);
        // The model keeps the full text in both cases; the cut shows in the needed size, not in
        // the characters.
        EXPECT_EQ(printed.text, std::string(40, 'W'));
        // Compared with the flag itself: shrunk text must fit its width, and text left alone must
        // be too wide, which also proves the sample long enough.
        EXPECT_EQ(printed.needed.width() <= printed.rect.width(), shrink) << printed.needed.width();
    }
}

TEST_F(ReportLayer, FontsAreMappedToTheLiberationFamilies)
{
    EXPECT_EQ(mappedFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(mappedFamily("MS Serif"), "Liberation Serif");
    Report r("R");
    r.detail().height = 40;
    // The third value of Font asks for bold, and the PDF must then name the bold face of the
    // mapped family, not the regular one.
    r.detail().addLabel(QRectF(0, 0, 300, 20), "Sans", Font{"Arial", 12, true});
    r.detail().addLabel(QRectF(0, 20, 300, 20), "Serif", Font{"MS Serif", 9});
    ASSERT_EQ(printToPdf({&r}, file("f.pdf")).message(), "");
    // The fonts are read from the finished PDF, since the mapping above could be right and the
    // print still use another family.
    const std::string fonts = orv::test::capture("pdffonts " + orv::test::shellQuote(file("f.pdf")));
    EXPECT_NE(fonts.find("LiberationSans-Bold"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
}

} // namespace

namespace {

// One answer with the width it has to fit and what the fit may give. The size is a range because
// the exact step depends on the font's measures; for the wrapped cases both ends are 8, the floor
// itself.
struct FitCase {
    const char* what;
    std::string text;
    double width;
    bool wrapped;
    double minSize, maxSize; // the pixel size it prints in
};

// An answer shrinks as far as 6 points (8 pixels) and wraps below that,
// between words where it can and anywhere in one long word.
TEST_F(ReportLayer, AnswersShrinkToTheTypeFloorAndWrapBelowIt)
{
    const Font base{"Arial", 10};
    // clang-format off
    const FitCase cases[] = {
        {"fits as it is",           "ABC",                    200, false, 10, 10},
        {"a little smaller",        "99999999",               40,  false, 8,  9.5},
        {"one long word wraps",     std::string(30, 'W'),     150, true,  8,  8},
        {"between words",           "HOSPITAL XAVANTINA DO NORTE", 60, true, 8, 8},
    };
    // clang-format on
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Fitted on its own first, then printed below, so that the two can be compared.
        const Fitted fit = fitAnswer(base, c.text, c.width);
        EXPECT_EQ(fit.wrapped, c.wrapped);
        EXPECT_GE(fit.font.pixelSize, c.minSize);
        EXPECT_LE(fit.font.pixelSize, c.maxSize);
        // Half a pixel of slack for rounding in the measured width.
        EXPECT_LE(fit.size.width(), c.width + 0.5);
        if (c.wrapped) {
            // More than one and a half times the height of a single W means that there are at
            // least two lines.
            EXPECT_GT(fit.size.height(), 1.5 * measure(fit.font, "W").height());
        }

        // Printed in an area as tall as the fit asks: whole, and no word
        // under 6 points.
        ListDataSet data("F", {c.text});
        Report r("R");
        r.setDataSet(&data);
        // The area is one unit taller than the fit asks and starts at 10, so it ends at the fitted
        // height plus 11, inside the band, which is that height plus 20.
        DataText& t = r.detail().addDataText(QRectF(10, 10, c.width, fit.size.height() + 1), &data, "F", base);
        // With wrap off, the second line of the long answers can come just from the fitting.
        t.wrap = false;
        t.shrinkToFit = true;
        r.detail().height = fit.size.height() + 20;
        Document doc;
        ASSERT_EQ(printToPdf({&r}, file("fit.pdf"), &doc).message(), "");
        const PageText& printed = doc.pages.at(0).texts.at(0);
        // The print must arrive at the size fitAnswer gave; if the two differed, an area sized by
        // the fit could be too small for the text.
        EXPECT_EQ(printed.pixelSize, fit.font.pixelSize);
        EXPECT_LE(printed.needed.height(), printed.rect.height() + 0.5);
        std::string words;
        for (const orv::test::PdfWord& w : orv::test::pdfWords(file("fit.pdf"), 1)) {
            EXPECT_GE(w.height(), 6.2) << w.text;
            // Joined without spaces, because a long word broken over lines comes back from the PDF
            // in pieces.
            words += w.text;
        }
        // The spaces are taken out of the expected text as well: the last case becomes
        // HOSPITALXAVANTINADONORTE. A letter lost at a line break would still show.
        std::string expected = c.text;
        expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
        EXPECT_EQ(words, expected);
    }
}

} // namespace
