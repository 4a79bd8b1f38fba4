// The submission wizard driven as the clerk drives it, over a real data
// folder: its look and texts, the page moves and their warnings, the
// validation with the wizard's own order of the hospital halves, writing
// the archive to real folders (and failing on real small media), the
// receipt, and how it opens and closes from the main window.
#include "testing/shell_fixture.h"

#include "app/frm_principal.h"
#include "app/guards.h"
#include "errors/ui/frm_relacao_erros.h"
#include "report/report.h"
#include "submit/archive.h"
#include "submit/receipt/rpt_recibo.h"
#include "submit/ui/drives.h"
#include "submit/ui/frm_grava_disquete.h"
#include "testing/mounts.h"
#include "testing/pdf_tools.h"
#include "ui/context.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace orv::test {
namespace {

namespace fs = std::filesystem;
using check::ui::TFrmRelacaoErros;
using submit::ui::TfrmGravaDisquete;

std::vector<std::string> ran; // the rule sets that ran, by name

bool sonda(const check::FieldReader&, const std::vector<std::string>& args)
{
    ran.push_back(args.size() > 1 ? args[1] : "");
    return !args.empty() && args[0] == "1";
}
const std::vector<check::Predicate> sondas = {
    {"Sonda", sonda, [](const std::vector<std::string>&) { return std::vector<std::string>{}; }}};
check::RuleSet conjunto(std::string_view nome, std::vector<check::Rule> regras)
{
    return check::RuleSet{nome, std::move(regras), {}, sondas};
}
const check::RuleSet limpoS = conjunto("CriticaS", {{1, "Bloco05 Erro: 302 - S", "@Sonda(0,S)"}});
const check::RuleSet erroS = conjunto("CriticaS", {{1, "Bloco05 Erro: 302 - S", "@Sonda(1,S)"}});
const check::RuleSet limpoD = conjunto("CriticaD", {{1, "Bloco12 Erro: 201 - D", "@Sonda(0,D)"}});
const check::RuleSet erroH1 = conjunto("CriticaH1", {{1, "Bloco09IN Erro: 101 - H1", "@Sonda(1,H1)"}});
const check::RuleSet limpoH1 = conjunto("CriticaH1", {{1, "Bloco09IN Erro: 101 - H1", "@Sonda(0,H1)"}});
const check::RuleSet limpoH2 = conjunto("CriticaH2", {{1, "Bloco07 Erro: 201 - H2", "@Sonda(0,H2)"}});
const check::RuleSet erroH2 = conjunto("CriticaH2", {{1, "Bloco07 Erro: 201 - H2", "@Sonda(1,H2)"}});

const std::string caixa = "ORV 2005 - Módulo Informante";

class WizardTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ran.clear();
        erros = std::make_unique<TFrmRelacaoErros>(prompter, pasta);
    }
    void TearDown() override
    {
        delete assistente.data();
        erros.reset();
        ShellTest::TearDown();
    }

    // A wizard over a questionnaire of the given type, shown (not run
    // modally, so that the test can drive it).
    TfrmGravaDisquete& abre(const std::string& tipo, check::RuleSets conjuntos = {&limpoS, &limpoD, &limpoH1, &limpoH2})
    {
        gravaQuestionario(tipo);
        contexto->SessaoTipoForm = tipo;
        auto* w = new TfrmGravaDisquete(*contexto);
        w->gravaTabelas = [] { return true; };
        w->FrmRelacaoErros = erros.get();
        w->conjuntosCritica = conjuntos;
        w->pastaApoio = ORV_SHARE_DIR;
        w->show();
        assistente = w;
        return *w;
    }

    // Validated and on the "Gravacao" page, the drive box naming `destino`.
    TfrmGravaDisquete& naGravacao(const std::string& tipo, const std::string& destino)
    {
        TfrmGravaDisquete& w = abre(tipo);
        w.BitBtnProximoClick();
        w.BitBtnValidarFormularioClick();
        EXPECT_EQ(w.paginaAtual(), QStringLiteral("Gravacao"));
        w.ComboBoxDrive->setEditText(QString::fromStdString(destino));
        prompter.clear();
        return w;
    }

    void esperaCaixas(const std::vector<std::string>& esperados)
    {
        EXPECT_EQ(textos(), esperados);
        for (const Prompt& p : prompter.shown)
            EXPECT_EQ(p.caption.value_or("(padrão)"), caixa) << p.text;
    }

    bool tabelasAbertas()
    {
        for (TableId id : openOrder())
            if (!dados->tabela(id).isOpen())
                return false;
        return dados->aberto();
    }

    std::string novaPasta(const std::string& nome)
    {
        const std::string p = pastaTemporaria(nome);
        return p;
    }

    std::unique_ptr<TFrmRelacaoErros> erros;
    QPointer<TfrmGravaDisquete> assistente;
};

std::vector<std::string> entradas(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    return out;
}

QStringList textosDaPagina(QWidget* pagina)
{
    QStringList r;
    for (QLabel* l : pagina->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        r << l->text();
    return r;
}

TEST_F(WizardTest, ShowsItsPagesWithTheirTextsWordForWord)
{
    TfrmGravaDisquete& w = abre("S");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gravação de Disquete"));
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed size";
    EXPECT_NE(w.windowModality(), Qt::NonModal);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.SpeedButtonSair->toolTip(), QStringLiteral(" Sair "));
    EXPECT_EQ(w.BitBtnProximo->text(), QStringLiteral("Continua"));
    EXPECT_EQ(w.BitBtnProximo->layoutDirection(), Qt::RightToLeft) << "glyph on the right";
    EXPECT_EQ(w.BitBtnAnterior->text(), QStringLiteral("Retorna"));

    const std::vector<std::pair<QString, QStringList>> paginas = {
        {"Apresentacao",
         {"Instruções",
          "Os passos a seguir irão gerar o disquete contendo as informações do(s) Estabelecimento(s) "
          "responsável(veis) pelas informações da Pesquisa ORV 2005.",
          "Para isso é necessário que você tenha a mão um disquete formatado e vazio.",
          "Clique no botão Continua para ir para o próximo passo do processo."}},
        {"Validacao",
         {"Validação dos Dados do Formulário",
          "Para gravar o disquete é necessário que todos os dados digitados sejam válidos.",
          "Para iniciar o procedimento de validação, clique no botão Validar Formulário.",
          "Somente formulários totalmente validados poderão ser gravados em disquete para envio ao ZOLT.",
          "Após a validação ter sido concluída com sucesso, clique no botão Continua para ir para o próximo passo "
          "do processo.",
          "Para retornar ao passo anterior, clique no botão Retorna"}},
        {"Gravacao",
         {"Gravação dos Dados em Disquete",
          "Selecione abaixo o drive no qual serão gravados os dados e em seguida clique no botão Gravar Disquete.",
          "Solicitamos que sejam gravados dois disquetes para que um deles fique como cópia de segurança. Caso "
          "seja necessário, o ZOLT poderá solicitálo. ",
          "Após a gravação ter sido concluída com sucesso, clique no botão Continua para ir para o próximo passo do "
          "processo.",
          "Para retornar ao passo anterior, clique no botão Retorna", "Drive :"}},
        {"Impressao",
         {"Impressão do Recibo",
          "Após a gravação do disquete, é necessário que seja impresso o Recibo de Confirmação de Entrega.",
          "Para imprimir o Recibo de Entrega, clique no botão Imprimir Recibo",
          "Após imprimir o Recibo de Entrega, clique no botão Sair para encerrar o processo de gravação do "
          "disquete.",
          "Para retornar ao passo anterior, clique no botão Retorna"}},
    };
    ASSERT_EQ(w.Notebook1->count(), 4);
    for (int i = 0; i < 4; ++i) {
        QWidget* p = w.Notebook1->widget(i);
        EXPECT_EQ(p->objectName(), paginas[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(textosDaPagina(p), paginas[static_cast<std::size_t>(i)].second) << i;
    }
    EXPECT_EQ(w.BitBtnValidarFormulario->text(), QStringLiteral("Validar Formulário"));
    EXPECT_EQ(w.BitBtnGravarDisquete->text(), QStringLiteral("Gravar Disquete"));
    EXPECT_EQ(w.BitBtnImprimirRecibo->text(), QStringLiteral("Imprimir Recibo"));
    EXPECT_TRUE(w.ComboBoxDrive->isEditable());
    EXPECT_EQ(w.AbMeter1->orientation(), Qt::Horizontal);
}

TEST_F(WizardTest, PagesMoveOnlyPastAValidationAndBackOneAtATime)
{
    TfrmGravaDisquete& w = abre("S");
    EXPECT_EQ(w.paginaAtual(), QStringLiteral("Apresentacao"));
    EXPECT_FALSE(w.BitBtnAnterior->isEnabled());
    EXPECT_TRUE(w.BitBtnProximo->isEnabled());
    EXPECT_FALSE(w.Validado);

    QTest::mouseClick(w.BitBtnProximo, Qt::LeftButton);
    EXPECT_EQ(w.paginaAtual(), QStringLiteral("Validacao"));
    EXPECT_TRUE(w.BitBtnAnterior->isEnabled());

    QTest::mouseClick(w.BitBtnProximo, Qt::LeftButton);
    EXPECT_EQ(w.paginaAtual(), QStringLiteral("Validacao")) << "not past an unvalidated form";
    esperaCaixas({"Não é possível prosseguir sem validar o Formulário."});
    EXPECT_EQ(prompter.shown.back().icon, PromptIcon::Warning);
    prompter.clear();

    QTest::mouseClick(w.BitBtnValidarFormulario, Qt::LeftButton);
    esperaCaixas({"Não foram encontrados erros validando o Formulário."});
    EXPECT_EQ(prompter.shown.back().icon, PromptIcon::Information);
    EXPECT_TRUE(w.Validado);
    EXPECT_EQ(w.paginaAtual(), QStringLiteral("Gravacao"));
    EXPECT_FALSE(w.FrmAguarde) << "the please-wait window is gone";
    EXPECT_FALSE(erros->isVisible());
    prompter.clear();

    QTest::mouseClick(w.BitBtnAnterior, Qt::LeftButton);
    EXPECT_EQ(w.paginaAtual(), QStringLiteral("Validacao"));
    QTest::mouseClick(w.BitBtnProximo, Qt::LeftButton);
    EXPECT_EQ(w.paginaAtual(), QStringLiteral("Gravacao")) << "the validation is remembered";
    // Nothing written: "Gravacao" is passed all the same.
    QTest::mouseClick(w.BitBtnProximo, Qt::LeftButton);
    EXPECT_EQ(w.paginaAtual(), QStringLiteral("Impressao"));
    EXPECT_FALSE(w.BitBtnProximo->isEnabled()) << "the last page";
    EXPECT_TRUE(prompter.shown.empty());

    QTest::mouseClick(w.BitBtnAnterior, Qt::LeftButton);
    EXPECT_EQ(w.paginaAtual(), QStringLiteral("Gravacao"));
    EXPECT_TRUE(w.BitBtnProximo->isEnabled());
    QTest::mouseClick(w.BitBtnAnterior, Qt::LeftButton);
    QTest::mouseClick(w.BitBtnAnterior, Qt::LeftButton);
    EXPECT_EQ(w.paginaAtual(), QStringLiteral("Apresentacao"));
    EXPECT_FALSE(w.BitBtnAnterior->isEnabled());
}

TEST_F(WizardTest, ValidationRunsTheRuleSetsOfTheFormTypeInTheWizardsOrder)
{
    struct Caso {
        const char* tipo;
        check::RuleSets conjuntos;
        std::vector<std::string> correram;
        QStringList lista;
    };
    const std::vector<Caso> casos = {
        // The first half found errors: the second half does not run.
        {"H", {&limpoS, &limpoD, &erroH1, &erroH2}, {"H1"}, {"Bloco09IN Erro: 101 - H1"}},
        {"H", {&limpoS, &limpoD, &limpoH1, &erroH2}, {"H1", "H2"}, {"Bloco07 Erro: 201 - H2"}},
        {"S", {&erroS, &limpoD, &erroH1, &erroH2}, {"S"}, {"Bloco05 Erro: 302 - S"}},
    };
    for (const Caso& c : casos) {
        ran.clear();
        prompter.clear();
        erros->hide();
        delete assistente.data();
        TfrmGravaDisquete& w = abre(c.tipo, c.conjuntos);
        w.BitBtnProximoClick();
        w.BitBtnValidarFormularioClick();
        EXPECT_EQ(ran, c.correram) << c.tipo;
        QStringList lista;
        for (int i = 0; i < erros->ListBoxRelacaoErros->count(); ++i)
            lista << erros->ListBoxRelacaoErros->item(i)->text();
        EXPECT_EQ(lista, c.lista) << c.tipo;
        EXPECT_TRUE(erros->isVisible()) << "the list is shown";
        EXPECT_FALSE(erros->isModal());
        EXPECT_FALSE(w.Validado);
        EXPECT_EQ(w.paginaAtual(), QStringLiteral("Validacao"));
        EXPECT_TRUE(prompter.shown.empty()) << c.tipo;
    }
}

TEST_F(WizardTest, ValidationPostsFirstAndStopsWhenPostingFails)
{
    TfrmGravaDisquete& w = abre("S");
    int postagens = 0;
    w.gravaTabelas = [&] {
        ++postagens;
        return false;
    };
    w.BitBtnProximoClick();
    w.BitBtnValidarFormularioClick();
    EXPECT_EQ(postagens, 1);
    EXPECT_TRUE(ran.empty()) << "no rule runs after a failed posting";
    EXPECT_FALSE(w.Validado);
}

TEST_F(WizardTest, WritesTheArchiveOfTheFormTypeWithTheTablesClosedMeanwhile)
{
    for (const auto& [tipo, nome] :
         std::vector<std::pair<std::string, std::string>>{{"D", "DIAG.ZIP"}, {"S", "SIMP.ZIP"}, {"H", "HOSP.ZIP"}}) {
        delete assistente.data();
        const std::string destino = novaPasta("pendrive" + tipo);
        TfrmGravaDisquete& w = naGravacao(tipo, destino);
        std::vector<bool> abertasDurante;
        QObject::connect(w.AbMeter1, &QProgressBar::valueChanged,
                         [&] { abertasDurante.push_back(dados->tblCad().isOpen()); });
        QTest::mouseClick(w.BitBtnGravarDisquete, Qt::LeftButton);

        esperaCaixas({"Disquete gravado com sucesso."});
        EXPECT_EQ(entradas(destino), std::vector<std::string>{nome}) << tipo;
        EXPECT_EQ(submit::compareWithFolder(paradox_test::readBytes(destino + "/" + nome), pasta), "") << tipo;
        ASSERT_FALSE(abertasDurante.empty());
        EXPECT_EQ(std::count(abertasDurante.begin(), abertasDurante.end(), true), 0) << "closed during the write";
        EXPECT_EQ(w.AbMeter1->value(), 100);
        EXPECT_TRUE(tabelasAbertas()) << "reopened afterwards";
        EXPECT_EQ(dados->tblCad().asString("TIPO_FORM"), tipo);
        EXPECT_EQ(w.paginaAtual(), QStringLiteral("Impressao")) << "advanced as Continua does";
    }
}

TEST_F(WizardTest, AnEditStillOpenIsPostedBeforeTheTablesCloseAndReachesTheArchive)
{
    const std::string destino = novaPasta("pendrive");
    TfrmGravaDisquete& w = naGravacao("S", destino);
    w.gravaTabelas = [this] { return GravaTabelas(*contexto); };
    paradox::Table& cad = dados->tblCad();
    ASSERT_TRUE(cad.edit().isOk());
    ASSERT_TRUE(cad.setString("V021", "Posto Novo").isOk());
    w.BitBtnGravarDisqueteClick();
    esperaCaixas({"Disquete gravado com sucesso."});
    EXPECT_EQ(dados->tblCad().asString("V021"), "Posto Novo");
    const std::string arquivo = paradox_test::readBytes(destino + "/SIMP.ZIP");
    EXPECT_EQ(submit::compareWithFolder(arquivo, pasta), "");
    const std::string noArquivo = capture("unzip -p " + shellQuote(destino + "/SIMP.ZIP") + " T_CAD.DB");
    EXPECT_NE(noArquivo.find("Posto Novo"), std::string::npos);
}

TEST_F(WizardTest, ATargetThatIsNotEmptyIsRefusedAndNothingIsTouched)
{
    struct Caso {
        const char* o_que;
        std::function<void(const std::string&)> prepara;
    };
    const std::vector<Caso> casos = {
        {"a file", [](const std::string& d) { paradox_test::writeBytes(d + "/leia.txt", "x"); }},
        {"a hidden file", [](const std::string& d) { paradox_test::writeBytes(d + "/.oculto", ""); }},
        {"only a folder", [](const std::string& d) { fs::create_directories(d + "/pasta"); }},
    };
    for (const Caso& c : casos) {
        delete assistente.data();
        const std::string destino = novaPasta("cheio");
        c.prepara(destino);
        const auto antes = entradas(destino);
        TfrmGravaDisquete& w = naGravacao("S", destino);
        bool fechou = false;
        QObject::connect(w.AbMeter1, &QProgressBar::valueChanged, [&] { fechou = true; });
        w.BitBtnGravarDisqueteClick();
        esperaCaixas({"O disquete para gravação dos dados deve estar vazio."});
        EXPECT_EQ(prompter.shown.back().icon, PromptIcon::Warning) << c.o_que;
        EXPECT_EQ(entradas(destino), antes) << c.o_que;
        EXPECT_FALSE(fechou) << c.o_que << ": the tables were never closed";
        EXPECT_TRUE(tabelasAbertas());
        EXPECT_EQ(w.paginaAtual(), QStringLiteral("Gravacao"));
    }
}

const std::string falhou =
    "Não foi possível gravar o disquete.\nFavor verificar se os dados informados estão corretos.";

TEST_F(WizardTest, AFullOrReadOnlyMediumFailsLeavingNothingAndTheTablesOpen)
{
    struct Caso {
        const char* o_que;
        std::string opcoes;
        bool soLeitura;
    };
    for (const Caso& c : {Caso{"full", "size=4k", false}, Caso{"read-only", "size=1m", true}}) {
        delete assistente.data();
        const std::string destino = novaPasta("midia");
        TmpfsMount midia(destino, c.opcoes, c.soLeitura);
        if (!midia.mounted)
            GTEST_SKIP() << "mounting a small file system needs root";
        TfrmGravaDisquete& w = naGravacao("H", destino);
        w.BitBtnGravarDisqueteClick();
        esperaCaixas({falhou});
        EXPECT_EQ(prompter.shown.back().icon, PromptIcon::Error);
        EXPECT_TRUE(entradas(destino).empty()) << c.o_que;
        EXPECT_TRUE(tabelasAbertas()) << c.o_que;
        EXPECT_EQ(w.paginaAtual(), QStringLiteral("Gravacao")) << c.o_que;
        EXPECT_EQ(w.AbMeter1->value(), 0);
    }
}

TEST_F(WizardTest, AMediumThatCannotBeReadIsAFailureNotAnEmptyOne)
{
    TfrmGravaDisquete& w = naGravacao("S", pasta + "/nao-existe");
    w.BitBtnGravarDisqueteClick();
    esperaCaixas({falhou});
    EXPECT_FALSE(fs::exists(pasta + "/nao-existe"));
    EXPECT_TRUE(tabelasAbertas());
}

TEST_F(WizardTest, TheDriveBoxOffersMediaByFolderAndTakesATypedFolder)
{
    TfrmGravaDisquete& w = abre("S");
    w.ComboBoxDrive->clear();
    w.ComboBoxDrive->addItem(QStringLiteral("/media/ana/PENDRIVE  (PENDRIVE)"), QStringLiteral("/media/ana/PENDRIVE"));
    w.ComboBoxDrive->setCurrentIndex(0);
    EXPECT_EQ(w.pastaDestino(), "/media/ana/PENDRIVE");
    w.ComboBoxDrive->setEditText(QStringLiteral("/tmp/envio"));
    EXPECT_EQ(w.pastaDestino(), "/tmp/envio");
}

TEST(Drives, RemovableDisksAreToldFromTheirBlockDevice)
{
    paradox_test::TempDir sys;
    auto disco = [&](const std::string& nome, const std::string& caminho, const std::string& removivel) {
        const fs::path dev = fs::path(sys.path) / "devices" / caminho / "block" / nome;
        fs::create_directories(dev / (nome + "1"));
        paradox_test::writeBytes((dev / "removable").string(), removivel + "\n");
        paradox_test::writeBytes((dev / (nome + "1") / "partition").string(), "1\n");
        fs::create_directories(fs::path(sys.path) / "block");
        fs::create_directories(fs::path(sys.path) / "class" / "block");
        fs::create_directory_symlink(dev, fs::path(sys.path) / "block" / nome);
        fs::create_directory_symlink(dev, fs::path(sys.path) / "class" / "block" / nome);
        fs::create_directory_symlink(dev / (nome + "1"), fs::path(sys.path) / "class" / "block" / (nome + "1"));
    };
    disco("sda", "pci0000:00/0000:00:1f.2/ata1/host0", "0");
    disco("sdb", "pci0000:00/0000:00:14.0/usb1/1-1/host6", "1");
    disco("sdc", "pci0000:00/0000:00:14.0/usb2/2-1/host7", "0"); // a USB disk that says 0
    disco("mmcblk0", "platform/mmc_host/mmc0/mmc0:0001", "0");
    disco("fd0", "platform/floppy.0", "1");
    const std::vector<std::pair<std::string, bool>> casos = {
        {"/dev/sda1", false}, {"sda", false},     {"/dev/sdb1", true},       {"sdb", true},     {"/dev/sdc1", true},
        {"mmcblk01", true},   {"/dev/fd0", true}, {"/dev/nvme0n1p1", false}, {"../sda", false}, {"", false},
    };
    for (const auto& [dispositivo, esperado] : casos)
        EXPECT_EQ(submit::ui::isRemovableDevice(dispositivo, sys.path), esperado) << dispositivo;
    EXPECT_EQ(submit::ui::mediumCaption({"/media/ana/X", "X", "/dev/sdb1"}), "/media/ana/X  (X)");
    EXPECT_EQ(submit::ui::mediumCaption({"/mnt/f", "", "/dev/fd0"}), "/mnt/f");
}

TEST_F(WizardTest, TheReceiptCarriesTheModuleTitleAndTheRecordTheSameEachTime)
{
    TfrmGravaDisquete& w = abre("H");
    paradox::Table& cad = dados->tblCad();
    ASSERT_TRUE(cad.edit().isOk());
    ASSERT_TRUE(cad.setString("V021", "Hospital São José").isOk());
    ASSERT_TRUE(cad.setString("V027", "01001000").isOk());
    ASSERT_TRUE(cad.setString("V029DDD", "11").isOk());
    ASSERT_TRUE(cad.setString("V029TEL", "32145678").isOk());
    ASSERT_TRUE(cad.post().isOk());

    std::vector<std::string> textosPdf;
    std::vector<report::Document> modelos;
    const std::string saida = capturas();
    w.mostraRecibo = [&](submit::TRptRecibo& r) {
        const std::string pdf = saida + "/TRptRecibo.pdf";
        report::Document modelo;
        ASSERT_EQ(report::printToPdf(r.reports(), pdf, &modelo).message(), "");
        modelos.push_back(modelo);
        textosPdf.push_back(pdfText(pdf));
        EXPECT_EQ(pdfInfo(pdf).pages, 1);
    };
    w.BitBtnImprimirReciboClick();
    w.BitBtnImprimirReciboClick();
    ASSERT_EQ(textosPdf.size(), 2u);
    EXPECT_EQ(textosPdf[0], textosPdf[1]) << "printing twice gives the same text";

    const report::Page& p = modelos[0].pages.at(0);
    EXPECT_TRUE(p.labelWith("ORV  -  Módulo Ambulatorial / Hospitalar"));
    EXPECT_TRUE(p.labelWith("PROTOCOLO DE ENTREGA DE DISQUETE"));
    EXPECT_TRUE(p.labelWith("PREENCHIMENTO EXCLUSIVO DO ZOLT"));
    EXPECT_TRUE(p.labelWith("ZOLT"));
    for (const auto& [campo, valor] : std::vector<std::pair<std::string, std::string>>{{"NUMCAD", "0211000001"},
                                                                                       {"V028", "11222333000181"},
                                                                                       {"V021", "Hospital São José"},
                                                                                       {"V027", "01001000"},
                                                                                       {"V029DDD", "11"},
                                                                                       {"V029TEL", "32145678"}}) {
        const report::PageText* t = p.textNamed(campo);
        ASSERT_TRUE(t) << campo;
        EXPECT_EQ(t->text, valor) << campo;
    }
    for (const char* rotulo : {"Número Cadastral :", "CNPJ :", "Nome :", "Razão Social :", "Logradouro :", "Número :",
                               "Complemento :", "Bairro :", "CEP :", "Telefone :", "FAX :", "UF :", "Município :",
                               "Distrito :", "Subdistrito:", "Setor Censitário :"})
        EXPECT_TRUE(p.labelWith(rotulo)) << rotulo;
    EXPECT_TRUE(modelos[0].problems.empty()) << modelos[0].problems.front();
    EXPECT_NE(folded(textosPdf[0]).find("Hospital São José"), std::string::npos);

    int status = -1;
    capture("pdftoppm -r 60 -png -singlefile " + shellQuote(saida + "/TRptRecibo.pdf") + " " +
                shellQuote(saida + "/TRptRecibo"),
            &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(saida + "/TRptRecibo.png"));
}

TEST_F(WizardTest, TheReceiptOfAnotherRecordIsBlankAndOfOtherTypesNamesTheirModule)
{
    for (const auto& [tipo, titulo] : std::vector<std::pair<std::string, std::string>>{
             {"D", "ORV  -  Módulo Diagnose / Terapia"}, {"S", "ORV  -  Módulo Simplificado"}}) {
        delete assistente.data();
        TfrmGravaDisquete& w = abre(tipo);
        std::vector<report::Document> modelos;
        w.mostraRecibo = [&](submit::TRptRecibo& r) { modelos.push_back(report::layOut(r.reports())); };
        w.BitBtnImprimirReciboClick();
        ASSERT_EQ(modelos.size(), 1u);
        EXPECT_TRUE(modelos[0].pages.at(0).labelWith(titulo)) << tipo;
    }
    // The query compares values as data: a CNPJ that matches no record
    // (quotes and all) finds nothing, and nothing breaks.
    submit::QueryRecibo q;
    q.NUMCAD = "0211000001";
    q.CNPJ = "' OR '1'='1";
    ASSERT_TRUE(q.open(dados->tblCad()));
    EXPECT_FALSE(q.found());
    EXPECT_EQ(q.value(0, "V021"), "");
}

TEST_F(WizardTest, TheReceiptIsShownInThePrintPreviewAndTheWizardWaitsForIt)
{
    TfrmGravaDisquete& w = abre("H");
    bool preview = false;
    int paginas = -1;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        preview = true;
        if (auto* v = d->findChild<QPrintPreviewWidget*>())
            paginas = v->pageCount();
        d->reject();
    });
    w.BitBtnImprimirReciboClick();
    EXPECT_TRUE(preview);
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(WizardTest, ScreenshotsOfTheFourPages)
{
    TfrmGravaDisquete& w = abre("H");
    w.ComboBoxDrive->setEditText(QStringLiteral("/media/ana/PENDRIVE"));
    const std::string d = capturas();
    // Walked through as the clerk walks, so that the buttons are as they would be.
    w.Validado = true;
    for (int i = 0; i < w.Notebook1->count(); ++i) {
        if (i > 0)
            w.BitBtnProximoClick();
        const QString nome = w.paginaAtual();
        EXPECT_TRUE(w.grab().save(QString::fromStdString(d) + "/TfrmGravaDisquete_" + nome + ".png"));
    }
}

// The main window's side: a fresh wizard each time, shown modally, gone
// (and its reference empty) once closed, and closed by a double-click in
// the error list.
class WizardShellTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        gravaQuestionario("S");
        contexto->SessaoTipoForm = "S";
        principal = std::make_unique<app::TFrmPrincipal>(*contexto);
        principal->setRelacaoErros(erros.get());
        principal->conjuntosCritica = {&erroS, &limpoD, &limpoH1, &erroH2};
        principal->show();
    }
    void TearDown() override
    {
        principal.reset();
        WizardTest::TearDown();
    }
    static void limpaAdiados()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<app::TFrmPrincipal> principal;
};

TEST_F(WizardShellTest, OpensModallyAFreshWizardAndForgetsItWhenClosed)
{
    QPointer<TfrmGravaDisquete> visto;
    bool modal = false;
    QString pagina;
    int centro = -1; // how far the wizard's centre is from the main window's
    // Runs once the modal loop has started: looks, then leaves by "Sair".
    QTimer::singleShot(0, [&] {
        visto = qobject_cast<TfrmGravaDisquete*>(QApplication::activeModalWidget());
        if (!visto)
            return;
        modal = visto->isModal();
        pagina = visto->paginaAtual();
        centro = (visto->frameGeometry().center() - principal->frameGeometry().center()).manhattanLength();
        visto->BitBtnProximoClick();
        QTest::mouseClick(visto->SpeedButtonSair, Qt::LeftButton);
    });
    principal->GravarDisquete1Click();
    ASSERT_TRUE(modal);
    EXPECT_EQ(pagina, QStringLiteral("Apresentacao"));
    EXPECT_GE(centro, 0);
    EXPECT_LE(centro, 2) << "centred on the main window";
    limpaAdiados();
    EXPECT_FALSE(visto) << "destroyed on closing";
    EXPECT_FALSE(principal->frmGravaDisquete) << "the reference is cleared";

    // The close box does the same, and the next opening starts afresh.
    TfrmGravaDisquete* w = principal->criaAssistente();
    w->show();
    w->BitBtnProximoClick();
    w->Validado = true;
    w->close();
    limpaAdiados();
    EXPECT_FALSE(principal->frmGravaDisquete);
    TfrmGravaDisquete* outro = principal->criaAssistente();
    outro->show();
    EXPECT_EQ(outro->paginaAtual(), QStringLiteral("Apresentacao"));
    EXPECT_FALSE(outro->Validado);
    EXPECT_EQ(outro->TipoFormWizard, "S");
}

TEST_F(WizardShellTest, ADoubleClickInTheErrorListClosesTheWizard)
{
    TfrmGravaDisquete* w = principal->criaAssistente();
    w->show();
    w->BitBtnProximoClick();
    w->BitBtnValidarFormularioClick();
    ASSERT_TRUE(erros->isVisible());
    ASSERT_EQ(erros->ListBoxRelacaoErros->count(), 1);
    principal->ListBoxRelacaoErrosDblClick(erros->ListBoxRelacaoErros->item(0)->text());
    limpaAdiados();
    EXPECT_FALSE(principal->frmGravaDisquete);
}

} // namespace
} // namespace orv::test
