// Printing from the windows: the blank and the filled questionnaire from the
// menu and the tool bar, straight to the chosen printer (a PDF file here),
// and the error report's preview from the error list window.
#include "testing/tree_fixture.h"

#include "check/printable_copy.h"
#include "print/error_report.h"
#include "print/ui/print_ui.h"
#include "testing/pdf_tools.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <fstream>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

class PrintTest : public TreeTest {
protected:
    // The printer "chosen" with the set-up dialog: a PDF file of the test's own.
    std::string printToFile(app::TFrmPrincipal& j, const std::string& name)
    {
        const std::string pdf = folder + "/../" + name;
        j.printer().setOutputFormat(QPrinter::PdfFormat);
        j.printer().setOutputFileName(QString::fromStdString(pdf));
        return pdf;
    }

    // Opens block 02 from the tree and types a name that is not posted yet.
    void typeInBlock02(app::TFrmPrincipal& j, const QString& text)
    {
        j.fillInAction->trigger();
        settle();
        ASSERT_TRUE(j.AbreBloco(QStringLiteral("TFrmBloco02")));
        settle();
        typeIn("TFrmBloco02", "V022", text);
        ASSERT_NE(data->tblCad().asString("V022"), text.toStdString()); // not posted yet
    }

    void waitForOpenTables()
    {
        for (const store::TableSchema& s : store::schema())
            EXPECT_TRUE(data->table(s.id).isOpen()) << s.name;
    }
};

// The blank print posts what was typed before it closes the tables, prints
// nothing of the answers, reopens every table, and the block form shows the
// stored answer again when it is opened.
TEST_F(PrintTest, BlankPrintKeepsWhatWasTypedAndPrintsNoAnswer)
{
    app::TFrmPrincipal& j = make("H");
    typeInBlock02(j, QStringLiteral("RAZAO DIGITADA"));
    const std::string pdf = printToFile(j, "branco.pdf");

    j.printBlankAction->trigger();
    settle();

    EXPECT_TRUE(prompter.shown.empty()) << texts().front();
    EXPECT_EQ(pdfInfo(pdf).pages, 14);
    const std::string text = pdfText(pdf);
    EXPECT_EQ(text.find("RAZAO DIGITADA"), std::string::npos);
    EXPECT_EQ(text.find("0211000001"), std::string::npos);
    EXPECT_EQ(text.find("Ambulatorial/Hospitalar"), std::string::npos);
    EXPECT_TRUE(j.blockArea->subWindowList().isEmpty());
    waitForOpenTables();
    EXPECT_EQ(data->tblCad().asString("V022"), "RAZAO DIGITADA");

    ASSERT_TRUE(j.AbreBloco(QStringLiteral("TFrmBloco02")));
    settle();
    ASSERT_TRUE(box("TFrmBloco02", "V022"));
    EXPECT_EQ(box("TFrmBloco02", "V022")->text(), QStringLiteral("RAZAO DIGITADA"));
    EXPECT_EQ(diskReport().t(store::TableId::Cad).asString("V022"), "RAZAO DIGITADA");
}

// The zero guard runs before the blank print, as on every way out of a block.
TEST_F(PrintTest, BlankPrintStopsAtANumberBoxOfZeros)
{
    app::TFrmPrincipal& j = make("H");
    j.fillInAction->trigger();
    settle();
    ASSERT_TRUE(j.AbreBloco(QStringLiteral("TFrmBloco05")));
    settle();
    typeIn("TFrmBloco05", "V0502", QStringLiteral("00"));
    const std::string pdf = printToFile(j, "zeros.pdf");
    prompter.clear();
    j.spPrintBlank->click();
    settle();
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_FALSE(prompter.shown.empty());
    EXPECT_NE(block("TFrmBloco05"), nullptr);
}

TEST_F(PrintTest, FilledPrintFromTheToolBarPostsFirstAndNamesTheFormType)
{
    app::TFrmPrincipal& j = make("D");
    typeInBlock02(j, QStringLiteral("RAZAO PREENCHIDA"));
    const std::string pdf = printToFile(j, "preenchido.pdf");

    j.spPrintFilled->click();
    settle();

    EXPECT_TRUE(prompter.shown.empty()) << texts().front();
    EXPECT_EQ(pdfInfo(pdf).pages, 14);
    const std::string text = folded(pdfText(pdf));
    EXPECT_NE(text.find("RAZAO PREENCHIDA"), std::string::npos);
    EXPECT_NE(text.find("ORV: Serviço de Apoio à Diagnose e Terapia"), std::string::npos);
    EXPECT_NE(text.find("Nr. Cadastro: 0211000001"), std::string::npos);
    EXPECT_TRUE(j.blockArea->subWindowList().isEmpty());
    waitForOpenTables();
}

// With no usable printer the clerk is told and offered the set-up: refused,
// nothing prints and the open block stays; accepted, the set-up dialog
// opens and the print goes where it was pointed.
TEST_F(PrintTest, NoUsablePrinterSaysSoAndOffersTheSetUp)
{
    app::TFrmPrincipal& j = make("H");
    j.fillInAction->trigger();
    settle();
    int setups = 0;
    std::string target;
    j.showPrinterSetup = [&](QDialog& d) {
        ++setups;
        // The dialog writes its own fields into the printer on accepting;
        // the clerk's choice is what it then holds.
        d.accept();
        if (!target.empty()) {
            j.printer().setOutputFormat(QPrinter::PdfFormat);
            j.printer().setOutputFileName(QString::fromStdString(target));
        }
    };
    for (QAction* a : {j.printBlankAction, j.printFilledAction}) {
        const std::string name = a->text().toStdString();
        ASSERT_TRUE(j.AbreBloco(QStringLiteral("TFrmBloco02")));
        settle();
        j.printer().setOutputFormat(QPrinter::PdfFormat);
        j.printer().setOutputFileName(QString());
        prompter.clear();
        prompter.answer(store::PromptButton::No);
        a->trigger();
        settle();
        ASSERT_EQ(prompter.shown.size(), 1u) << name;
        EXPECT_NE(prompter.shown[0].text.find("Não há impressora disponível"), std::string::npos) << name;
        EXPECT_NE(prompter.shown[0].text.find("\"Configurar Impressora\""), std::string::npos) << name;
        EXPECT_EQ(setups, 0) << name;
        EXPECT_NE(block("TFrmBloco02"), nullptr) << name;
        waitForOpenTables();
    }

    // Yes: the set-up, then the print where it points.
    target = folder + "/../configurada.pdf";
    prompter.clear();
    prompter.answer(store::PromptButton::Yes);
    j.printBlankAction->trigger();
    settle();
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(pdfInfo(target).pages, 14);
    EXPECT_EQ(j.outcome(), QStringLiteral("Impresso: 14 páginas em ") + QString::fromStdString(target));
    waitForOpenTables();
}

// A second print to a file never replaces the first, and the set-up dialog
// never proposes the file of an earlier print; its button says what it does.
TEST_F(PrintTest, APrintNeverTakesTheFileOfAnEarlierPrint)
{
    app::TFrmPrincipal& j = make("H");
    j.fillInAction->trigger();
    settle();
    const std::string pdf = printToFile(j, "duas.pdf");
    j.printBlankAction->trigger();
    settle();
    ASSERT_EQ(pdfInfo(pdf).pages, 14);
    const auto size = fs::file_size(pdf);
    j.printFilledAction->trigger();
    settle();
    const std::string second = folder + "/../duas (2).pdf";
    EXPECT_EQ(fs::file_size(pdf), size);
    EXPECT_EQ(pdfInfo(second).pages, 14);
    EXPECT_EQ(j.outcome(), QStringLiteral("Impresso: 14 páginas em ") + QString::fromStdString(second));

    QString proposed;
    QString okText;
    j.showPrinterSetup = [&](QDialog& d) {
        proposed = j.printer().outputFileName();
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isDefault() || b->text() == QStringLiteral("OK"))
                okText = b->text();
        d.reject();
    };
    j.printerSetupTriggered();
    EXPECT_FALSE(proposed.isEmpty());
    EXPECT_FALSE(fs::exists(proposed.toStdString())) << proposed.toStdString();
    EXPECT_EQ(okText, QStringLiteral("OK"));
}

// An unreadable check-mark picture: the print completes, one clear message,
// the tables open again.
TEST_F(PrintTest, UnreadableCheckPictureGivesOneMessageAndAWholePrint)
{
    app::TFrmPrincipal& j = make("H");
    const std::string support = folder + "/../apoio";
    fs::copy(ORV_SHARE_DIR, support, fs::copy_options::recursive);
    std::ofstream(support + "/Checkado.bmp", std::ios::trunc) << "nada";
    j.supportFolder = QString::fromStdString(support);
    paradox::Table& t = data->tbl0104();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V031", "4").isOk());
    ASSERT_TRUE(t.post().isOk());
    const std::string pdf = printToFile(j, "marcas.pdf");

    j.printFilledAction->trigger();
    settle();

    EXPECT_EQ(pdfInfo(pdf).pages, 14);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("Checkado.bmp"), std::string::npos) << prompter.shown[0].text;
    waitForOpenTables();
}

// BitBtnImprimirClick: the report form is made once, owned by the error list
// window; the preview is modal and paints the copy as it stands.
TEST_F(PrintTest, ErrorListPrintShowsThePreviewOfTheCopy)
{
    app::TFrmPrincipal& j = make("S");
    const std::vector<std::string> copy = {"Bloco03 Erro: 301 - Falta informação em algum quesito.",
                                           "Bloco05 Erro: 302 - Informar instalação física."};
    ASSERT_TRUE(check::writePrintableCopy(folder, copy));
    auto* window = new errors::TFrmRelacaoErros(prompter, folder, &j);
    j.setErrorList(window);

    int previews = 0;
    std::string pdf = folder + "/../erros.pdf";
    j.showPreview = [&](QPrintPreviewDialog& d) {
        ++previews;
        EXPECT_TRUE(d.isModal());
        QPrinter file;
        file.setOutputFormat(QPrinter::PdfFormat);
        file.setOutputFileName(QString::fromStdString(pdf));
        emit d.paintRequested(&file);
    };
    window->BitBtnImprimir->click();
    print::ui::ErrorReportHolder* first = print::ui::errorReport(*window);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent(), window);
    window->BitBtnImprimir->click();
    EXPECT_EQ(print::ui::errorReport(*window), first);
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(prompter.shown.empty());

    const std::string text = folded(pdfText(pdf));
    EXPECT_NE(text.find("ORV: Simplificado"), std::string::npos) << text;
    EXPECT_NE(text.find("RELAÇÃO DE ERROS APÓS A VALIDAÇÃO"), std::string::npos);
    for (const std::string& m : copy)
        EXPECT_NE(text.find(m), std::string::npos) << m;
    EXPECT_GT(pdfInfo(pdf).width, pdfInfo(pdf).height);
}

} // namespace
} // namespace orv::test
