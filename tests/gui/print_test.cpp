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
    std::string imprimeEmArquivo(app::TFrmPrincipal& j, const std::string& nome)
    {
        const std::string pdf = pasta + "/../" + nome;
        j.impressora().setOutputFormat(QPrinter::PdfFormat);
        j.impressora().setOutputFileName(QString::fromStdString(pdf));
        return pdf;
    }

    // Opens block 02 from the tree and types a name that is not posted yet.
    void digitaNoBloco02(app::TFrmPrincipal& j, const QString& texto)
    {
        j.Preenchimento1->trigger();
        assenta();
        ASSERT_TRUE(j.AbreBloco(QStringLiteral("TFrmBloco02")));
        assenta();
        digita("TFrmBloco02", "V022", texto);
        ASSERT_NE(dados->tblCad().asString("V022"), texto.toStdString()); // not posted yet
    }

    void esperaTabelasAbertas()
    {
        for (const TableSchema& s : schema())
            EXPECT_TRUE(dados->tabela(s.id).isOpen()) << s.name;
    }
};

// The blank print posts what was typed before it closes the tables, prints
// nothing of the answers, reopens every table, and the block form shows the
// stored answer again when it is opened.
TEST_F(PrintTest, BlankPrintKeepsWhatWasTypedAndPrintsNoAnswer)
{
    app::TFrmPrincipal& j = cria("H");
    digitaNoBloco02(j, QStringLiteral("RAZAO DIGITADA"));
    const std::string pdf = imprimeEmArquivo(j, "branco.pdf");

    j.EmBranco1->trigger();
    assenta();

    EXPECT_TRUE(prompter.shown.empty()) << textos().front();
    EXPECT_EQ(pdfInfo(pdf).pages, 14);
    const std::string texto = pdfText(pdf);
    EXPECT_EQ(texto.find("RAZAO DIGITADA"), std::string::npos);
    EXPECT_EQ(texto.find("0211000001"), std::string::npos);
    EXPECT_EQ(texto.find("Ambulatorial/Hospitalar"), std::string::npos);
    EXPECT_TRUE(j.AreaBlocos->subWindowList().isEmpty());
    esperaTabelasAbertas();
    EXPECT_EQ(dados->tblCad().asString("V022"), "RAZAO DIGITADA");

    ASSERT_TRUE(j.AbreBloco(QStringLiteral("TFrmBloco02")));
    assenta();
    ASSERT_TRUE(caixa("TFrmBloco02", "V022"));
    EXPECT_EQ(caixa("TFrmBloco02", "V022")->text(), QStringLiteral("RAZAO DIGITADA"));
    EXPECT_EQ(relDisco().t(TableId::Cad).asString("V022"), "RAZAO DIGITADA");
}

// The zero guard runs before the blank print, as on every way out of a block.
TEST_F(PrintTest, BlankPrintStopsAtANumberBoxOfZeros)
{
    app::TFrmPrincipal& j = cria("H");
    j.Preenchimento1->trigger();
    assenta();
    ASSERT_TRUE(j.AbreBloco(QStringLiteral("TFrmBloco05")));
    assenta();
    digita("TFrmBloco05", "V0502", QStringLiteral("00"));
    const std::string pdf = imprimeEmArquivo(j, "zeros.pdf");
    prompter.clear();
    j.spPrintBlank->click();
    assenta();
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_FALSE(prompter.shown.empty());
    EXPECT_NE(bloco("TFrmBloco05"), nullptr);
}

TEST_F(PrintTest, FilledPrintFromTheToolBarPostsFirstAndNamesTheFormType)
{
    app::TFrmPrincipal& j = cria("D");
    digitaNoBloco02(j, QStringLiteral("RAZAO PREENCHIDA"));
    const std::string pdf = imprimeEmArquivo(j, "preenchido.pdf");

    j.spPrintFilled->click();
    assenta();

    EXPECT_TRUE(prompter.shown.empty()) << textos().front();
    EXPECT_EQ(pdfInfo(pdf).pages, 14);
    const std::string texto = folded(pdfText(pdf));
    EXPECT_NE(texto.find("RAZAO PREENCHIDA"), std::string::npos);
    EXPECT_NE(texto.find("ORV: Serviço de Apoio à Diagnose e Terapia"), std::string::npos);
    EXPECT_NE(texto.find("Nr. Cadastro: 0211000001"), std::string::npos);
    EXPECT_TRUE(j.AreaBlocos->subWindowList().isEmpty());
    esperaTabelasAbertas();
}

// With no usable printer the clerk is told and offered the set-up: refused,
// nothing prints and the open block stays; accepted, the set-up dialog
// opens and the print goes where it was pointed.
TEST_F(PrintTest, NoUsablePrinterSaysSoAndOffersTheSetUp)
{
    app::TFrmPrincipal& j = cria("H");
    j.Preenchimento1->trigger();
    assenta();
    int configuracoes = 0;
    std::string destino;
    j.mostraConfiguracao = [&](QDialog& d) {
        ++configuracoes;
        // The dialog writes its own fields into the printer on accepting;
        // the clerk's choice is what it then holds.
        d.accept();
        if (!destino.empty()) {
            j.impressora().setOutputFormat(QPrinter::PdfFormat);
            j.impressora().setOutputFileName(QString::fromStdString(destino));
        }
    };
    for (QAction* a : {j.EmBranco1, j.Preenchido1}) {
        const std::string nome = a->text().toStdString();
        ASSERT_TRUE(j.AbreBloco(QStringLiteral("TFrmBloco02")));
        assenta();
        j.impressora().setOutputFormat(QPrinter::PdfFormat);
        j.impressora().setOutputFileName(QString());
        prompter.clear();
        prompter.answer(PromptButton::No);
        a->trigger();
        assenta();
        ASSERT_EQ(prompter.shown.size(), 1u) << nome;
        EXPECT_NE(prompter.shown[0].text.find("Não há impressora disponível"), std::string::npos) << nome;
        EXPECT_NE(prompter.shown[0].text.find("\"Configurar Impressora\""), std::string::npos) << nome;
        EXPECT_EQ(configuracoes, 0) << nome;
        EXPECT_NE(bloco("TFrmBloco02"), nullptr) << nome;
        esperaTabelasAbertas();
    }

    // Yes: the set-up, then the print where it points.
    destino = pasta + "/../configurada.pdf";
    prompter.clear();
    prompter.answer(PromptButton::Yes);
    j.EmBranco1->trigger();
    assenta();
    EXPECT_EQ(configuracoes, 1);
    EXPECT_EQ(pdfInfo(destino).pages, 14);
    EXPECT_EQ(j.situacao(), QStringLiteral("Impresso: 14 páginas em ") + QString::fromStdString(destino));
    esperaTabelasAbertas();
}

// A second print to a file never replaces the first, and the set-up dialog
// never proposes the file of an earlier print; its button says what it does.
TEST_F(PrintTest, APrintNeverTakesTheFileOfAnEarlierPrint)
{
    app::TFrmPrincipal& j = cria("H");
    j.Preenchimento1->trigger();
    assenta();
    const std::string pdf = imprimeEmArquivo(j, "duas.pdf");
    j.EmBranco1->trigger();
    assenta();
    ASSERT_EQ(pdfInfo(pdf).pages, 14);
    const auto tamanho = fs::file_size(pdf);
    j.Preenchido1->trigger();
    assenta();
    const std::string segundo = pasta + "/../duas (2).pdf";
    EXPECT_EQ(fs::file_size(pdf), tamanho);
    EXPECT_EQ(pdfInfo(segundo).pages, 14);
    EXPECT_EQ(j.situacao(), QStringLiteral("Impresso: 14 páginas em ") + QString::fromStdString(segundo));

    QString proposto;
    QString botao;
    j.mostraConfiguracao = [&](QDialog& d) {
        proposto = j.impressora().outputFileName();
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isDefault() || b->text() == QStringLiteral("OK"))
                botao = b->text();
        d.reject();
    };
    j.ConfigurarImpressora1Click();
    EXPECT_FALSE(proposto.isEmpty());
    EXPECT_FALSE(fs::exists(proposto.toStdString())) << proposto.toStdString();
    EXPECT_EQ(botao, QStringLiteral("OK"));
}

// An unreadable check-mark picture: the print completes, one clear message,
// the tables open again.
TEST_F(PrintTest, UnreadableCheckPictureGivesOneMessageAndAWholePrint)
{
    app::TFrmPrincipal& j = cria("H");
    const std::string apoio = pasta + "/../apoio";
    fs::copy(ORV_SHARE_DIR, apoio, fs::copy_options::recursive);
    std::ofstream(apoio + "/Checkado.bmp", std::ios::trunc) << "nada";
    j.pastaApoio = QString::fromStdString(apoio);
    paradox::Table& t = dados->tbl0104();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V031", "4").isOk());
    ASSERT_TRUE(t.post().isOk());
    const std::string pdf = imprimeEmArquivo(j, "marcas.pdf");

    j.Preenchido1->trigger();
    assenta();

    EXPECT_EQ(pdfInfo(pdf).pages, 14);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("Checkado.bmp"), std::string::npos) << prompter.shown[0].text;
    esperaTabelasAbertas();
}

// BitBtnImprimirClick: the report form is made once, owned by the error list
// window; the preview is modal and paints the copy as it stands.
TEST_F(PrintTest, ErrorListPrintShowsThePreviewOfTheCopy)
{
    app::TFrmPrincipal& j = cria("S");
    const std::vector<std::string> copia = {"Bloco03 Erro: 301 - Falta informação em algum quesito.",
                                            "Bloco05 Erro: 302 - Informar instalação física."};
    ASSERT_TRUE(check::writePrintableCopy(pasta, copia));
    auto* janela = new check::ui::TFrmRelacaoErros(prompter, pasta, &j);
    j.setRelacaoErros(janela);

    int previas = 0;
    std::string pdf = pasta + "/../erros.pdf";
    j.mostraPrevia = [&](QPrintPreviewDialog& d) {
        ++previas;
        EXPECT_TRUE(d.isModal());
        QPrinter arquivo;
        arquivo.setOutputFormat(QPrinter::PdfFormat);
        arquivo.setOutputFileName(QString::fromStdString(pdf));
        emit d.paintRequested(&arquivo);
    };
    janela->BitBtnImprimir->click();
    print::ui::ErrorReportHolder* primeiro = print::ui::FrmImprimeErros(*janela);
    ASSERT_NE(primeiro, nullptr);
    EXPECT_EQ(primeiro->parent(), janela);
    janela->BitBtnImprimir->click();
    EXPECT_EQ(print::ui::FrmImprimeErros(*janela), primeiro);
    EXPECT_EQ(previas, 2);
    EXPECT_TRUE(prompter.shown.empty());

    const std::string texto = folded(pdfText(pdf));
    EXPECT_NE(texto.find("ORV: Simplificado"), std::string::npos) << texto;
    EXPECT_NE(texto.find("RELAÇÃO DE ERROS APÓS A VALIDAÇÃO"), std::string::npos);
    for (const std::string& m : copia)
        EXPECT_NE(texto.find(m), std::string::npos) << m;
    EXPECT_GT(pdfInfo(pdf).width, pdfInfo(pdf).height);
}

} // namespace
} // namespace orv::test
