// The main window over real tables: its layout, the enabling of the
// questionnaire commands, the session values, exit and the close query,
// removal of the questionnaire and the zero guard.
#include "testing/shell_fixture.h"

#include "app/frm_principal.h"
#include "app/guards.h"
#include "entry/frm_bloco01.h"
#include "ui/db_edit.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace orv::test {
namespace {

using app::TFrmPrincipal;

class MainWindowTest : public ShellTest {
protected:
    std::unique_ptr<TFrmPrincipal> cria()
    {
        auto w = std::make_unique<TFrmPrincipal>(*contexto);
        w->aoEncerrar = [this] { ++encerrou; };
        return w;
    }

    // A small block form of data-aware boxes over T_0511, opened in the MDI area.
    std::vector<ui::TDBEdit*> abreBloco(TFrmPrincipal& w, const std::vector<QString>& campos)
    {
        auto* form = new QWidget;
        form->setObjectName(QStringLiteral("TFrmBlocoTeste"));
        auto* fonte = new ui::TDataSource(*contexto, QStringLiteral("Dtstbl0511"), form);
        auto* layout = new QVBoxLayout(form);
        std::vector<ui::TDBEdit*> boxes;
        for (const QString& c : campos) {
            auto* e = new ui::TDBEdit(form);
            e->setObjectName(c);
            e->setDataField(c);
            e->setDataSource(fonte);
            layout->addWidget(e);
            boxes.push_back(e);
        }
        fonte->setDataSet(&dados->tbl0511());
        QMdiSubWindow* sub = w.AreaBlocos->addSubWindow(form);
        sub->show();
        w.AreaBlocos->setActiveSubWindow(sub);
        return boxes;
    }

    int encerrou = 0;
};

TEST_F(MainWindowTest, LayoutCaptionMenuAndToolBar)
{
    auto w = cria();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Versão 3.01 de 23/05/2005 às 16:34"));
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);

    // Menu titles and the items of "&Arquivo" with their separators.
    QStringList menus;
    for (QAction* a : w->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&Arquivo", "&Formulário", "&Ajuda"}));
    QStringList arquivo;
    for (QAction* a : w->menuBar()->actions().at(0)->menu()->actions())
        arquivo << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(arquivo, (QStringList{"&Novo Formulário", "-", "&Remover dados do Formulário", "-", "&Gravar Disquete",
                                    "-", "&Configurar Impressora", "-", "&Imprimir", "-", "&Sair do Sistema"}));
    QStringList imprimir;
    for (QAction* a : w->Imprimir1->actions())
        imprimir << a->text();
    EXPECT_EQ(imprimir, (QStringList{"Em Branco", "Preenchido"}));
    EXPECT_EQ(w->Preenchimento1->text(), QStringLiteral("&Preenchimento"));
    EXPECT_EQ(w->SobreoPrograma1->text(), QStringLiteral("Sobre o Programa"));
    EXPECT_EQ(w->NovoFormulario1->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(w->Preenchimento1->shortcut(), QKeySequence(Qt::Key_F5));

    // The eight buttons in order with their hints.
    const std::vector<std::pair<QString, QString>> esperado = {
        {"SBNovoFormulario", "Novo formulário para Digitação"},
        {"SBTransmite", "Gravar disquete para enviar para o ZOLT"},
        {"SBValidaInformacoes", "Validação de todos os Formulários"},
        {"spFilePrinterSetup", "Configurar a Impressora"},
        {"spPrintBlank", "Imprime formulário em branco"},
        {"spPrintFilled", "Imprime formulário preenchido"},
        {"spHelp", "Help Geral"},
        {"spExit", "Termina o Programa"}};
    std::vector<std::pair<QString, QString>> visto;
    for (QAction* a : w->BarraFerramentas->actions())
        if (auto* b = qobject_cast<QToolButton*>(w->BarraFerramentas->widgetForAction(a)))
            visto.emplace_back(b->objectName(), b->toolTip());
    EXPECT_EQ(visto, esperado);

    EXPECT_TRUE(w->lblNrCadastro->isHidden());
    EXPECT_TRUE(w->lblEstabelecimento->isHidden());
    EXPECT_TRUE(w->lblNrCadastro->font().bold());
    EXPECT_TRUE(w->Panel1->isHidden());
    EXPECT_EQ(w->TreeView1->parentWidget(), w->Panel1);
    EXPECT_EQ(w->Splitter1->indexOf(w->Panel1), 0);
}

struct Habilitacao {
    const char* caso;
    bool questionario;
    bool arvore;
    bool novo, remover, disquete, preenchido, preenchimento, transmite;
};
// The case by its name in listings and failure reports.
void PrintTo(const Habilitacao& c, std::ostream* os) { *os << c.caso; }

class EnablingTest : public MainWindowTest, public testing::WithParamInterface<Habilitacao> {};

TEST_P(EnablingTest, CommandsFollowQuestionnaireAndTree)
{
    const Habilitacao& h = GetParam();
    if (h.questionario)
        gravaQuestionario("D", "2", "0511000002", "11222333000181");
    auto w = cria();
    if (h.arvore)
        w->Preenchimento1Click();

    EXPECT_EQ(w->NovoFormulario1->isEnabled(), h.novo);
    EXPECT_EQ(w->SBNovoFormulario->isEnabled(), h.novo);
    EXPECT_EQ(w->RemoverDados1->isEnabled(), h.remover);
    EXPECT_EQ(w->GravarDisquete1->isEnabled(), h.disquete);
    EXPECT_EQ(w->Preenchido1->isEnabled(), h.preenchido);
    EXPECT_EQ(w->Preenchimento1->isEnabled(), h.preenchimento);
    EXPECT_EQ(w->SBTransmite->isEnabled(), h.transmite);
    EXPECT_EQ(w->SBValidaInformacoes->isEnabled(), h.transmite);
    // Never disabled.
    for (QAction* a : {w->ConfigurarImpressora1, w->EmBranco1, w->SobreoPrograma1, w->SairdoSistema1})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    for (QToolButton* b : {w->spFilePrinterSetup, w->spPrintBlank, w->spPrintFilled, w->spHelp, w->spExit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    if (h.questionario) {
        EXPECT_EQ(contexto->SessaoNumCad, "0511000002");
        EXPECT_EQ(contexto->SessaoCNPJ, "11222333000181");
        EXPECT_EQ(contexto->SessaoTipoForm, "D");
    } else {
        EXPECT_EQ(contexto->SessaoNumCad, "");
        EXPECT_EQ(contexto->SessaoCNPJ, "");
        EXPECT_EQ(contexto->SessaoTipoForm, "");
    }
    EXPECT_EQ(w->Panel1->isHidden(), !h.arvore);
    if (h.arvore) {
        EXPECT_EQ(w->lblNrCadastro->text(), QStringLiteral("Nr. Cad.: 0511000002"));
        EXPECT_EQ(w->lblEstabelecimento->text(), QStringLiteral("Tipo Estab.: Terceirizado"));
        EXPECT_FALSE(w->lblEstabelecimento->isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, EnablingTest,
    testing::Values(Habilitacao{"SemQuestionario", false, false, true, false, false, false, false, false},
                    Habilitacao{"QuestionarioArvoreOculta", true, false, false, true, true, true, true, false},
                    Habilitacao{"QuestionarioArvoreVisivel", true, true, false, true, true, true, false, true}),
    [](const testing::TestParamInfo<Habilitacao>& i) { return std::string(i.param.caso); });

TEST_F(MainWindowTest, EstablishmentLabelNamesEachType)
{
    const std::vector<std::pair<std::string, QString>> casos = {
        {"1", "Tipo Estab.: Único"}, {"2", "Tipo Estab.: Terceirizado"}, {"3", "Tipo Estab.: Com Terceirização"}};
    gravaQuestionario("H");
    auto w = cria();
    for (const auto& [v012, texto] : casos) {
        paradox::Table& cad = dados->tblCad();
        ASSERT_TRUE(cad.edit().isOk());
        ASSERT_TRUE(cad.setString("V012", v012).isOk());
        ASSERT_TRUE(cad.post().isOk());
        w->atualizaCabecalho();
        EXPECT_EQ(w->lblEstabelecimento->text(), texto);
    }
}

TEST_F(MainWindowTest, NewFormButtonDoesNothingWhenAQuestionnaireExists)
{
    gravaQuestionario("S");
    auto w = cria();
    w->SBNovoFormulario->setEnabled(true);
    w->SBNovoFormularioClick();
    EXPECT_FALSE(w->FrmBloco01);
    EXPECT_FALSE(w->SBNovoFormulario->isEnabled());
}

TEST_F(MainWindowTest, CloseQueryCancelKeepsTheProgramRunning)
{
    auto w = cria();
    w->show();
    prompter.answer(store::PromptButton::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(encerrou, 0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    const store::Prompt& p = prompter.shown[0];
    EXPECT_EQ(p.text, "Confirma a saída do Sistema");
    EXPECT_EQ(p.caption, std::optional<std::string>("ORV 2005"));
    EXPECT_EQ(p.icon, store::PromptIcon::Question);
    EXPECT_EQ(p.buttons, (std::vector<store::PromptButton>{store::PromptButton::Ok, store::PromptButton::Cancel}));
}

TEST_F(MainWindowTest, ClosingPostsWhatIsStillBeingEdited)
{
    gravaQuestionario("H");
    auto w = cria();
    w->show();
    // An unposted answer and an unflushed box: both must reach the disk.
    paradox::Table& t = dados->tbl1416();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("TIPO_FORM", "H").isOk());
    auto boxes = abreBloco(*w, {"V0801"});
    boxes[0]->setFocus();
    QTest::keyClicks(boxes[0], "7");
    prompter.answer(store::PromptButton::Ok);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(encerrou, 1);
    EXPECT_EQ(dados->tbl1416().state(), paradox::State::Browse);
    Disco d = relDisco();
    EXPECT_EQ(d.t(store::TableId::T0511).asString("V0801"), "7");
}

TEST_F(MainWindowTest, ExitMarkerClosesWithoutAsking)
{
    auto w = cria();
    w->show();
    contexto->marcaSaida();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(encerrou, 1);
}

TEST_F(MainWindowTest, ExitMenuAsksTheCloseQuery)
{
    auto w = cria();
    w->show();
    prompter.answer(store::PromptButton::Ok);
    w->SairdoSistema1->trigger();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Confirma a saída do Sistema"}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(encerrou, 1);
}

TEST_F(MainWindowTest, ZeroGuardStopsTheExit)
{
    gravaQuestionario("H");
    auto w = cria();
    w->show();
    auto boxes = abreBloco(*w, {"V0801", "V0802", "V0803"});
    boxes[1]->setText(QStringLiteral("00"));
    boxes[2]->setText(QStringLiteral("000"));
    w->spExit->click();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, std::optional<std::string>("ZOLT - ORV 2005"));
    EXPECT_EQ(prompter.shown[0].text, "Campos com valor ZERO não são permitidos.");
    EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Error);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(encerrou, 0);
    // Only the first zero box is taken; it is emptied and focused.
    EXPECT_EQ(boxes[1]->text(), QString());
    EXPECT_EQ(boxes[2]->text(), QStringLiteral("000"));
    EXPECT_EQ(w->AreaBlocos->currentSubWindow()->widget()->focusWidget(), boxes[1]);
}

struct CasoZero {
    const char* caso;
    const char* texto;
    bool zero;
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoZero& c, std::ostream* os) { *os << c.caso; }

class ZeroGuardTest : public MainWindowTest, public testing::WithParamInterface<CasoZero> {};

TEST_P(ZeroGuardTest, OnlyOneToNineZerosAreRefused)
{
    gravaQuestionario("H");
    auto w = cria();
    auto boxes = abreBloco(*w, {"V0801"});
    boxes[0]->setText(QString::fromUtf8(GetParam().texto));
    EXPECT_EQ(w->VerificaZeros(), GetParam().zero);
    EXPECT_EQ(prompter.shown.size(), GetParam().zero ? 1u : 0u);
    EXPECT_EQ(boxes[0]->text().isEmpty(), GetParam().zero || !*GetParam().texto);
}

INSTANTIATE_TEST_SUITE_P(Texts, ZeroGuardTest,
                         testing::Values(CasoZero{"UmZero", "0", true}, CasoZero{"DoisZeros", "00", true},
                                         CasoZero{"NoveZeros", "000000000", true},
                                         CasoZero{"DezZeros", "0000000000", false},
                                         CasoZero{"VirgulaDecimal", "0,0", false}, CasoZero{"BrancoAntes", " 0", false},
                                         CasoZero{"Dez", "10", false}, CasoZero{"Vazio", "", false}),
                         [](const testing::TestParamInfo<CasoZero>& i) { return std::string(i.param.caso); });

TEST_F(MainWindowTest, ZeroGuardEmptiesAZeroThatAlreadyReachedTheField)
{
    gravaQuestionario("H");
    paradox::Table& t = dados->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0801", "0").isOk());
    ASSERT_TRUE(t.post().isOk());
    auto w = cria();
    auto boxes = abreBloco(*w, {"V0801"});
    ASSERT_EQ(boxes[0]->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->VerificaZeros());
    ASSERT_TRUE(w->GravaTabelas());
    Disco d = relDisco();
    EXPECT_TRUE(d.t(store::TableId::T0511).isNull("V0801"));
}

TEST_F(MainWindowTest, ZeroGuardWithoutABlockFormFindsNothing)
{
    auto w = cria();
    EXPECT_FALSE(w->VerificaZeros());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowTest, RemovalAnsweredNoChangesNothing)
{
    gravaQuestionario("S");
    auto w = cria();
    w->show();
    prompter.answer(store::PromptButton::No);
    w->RemoverDados1->trigger();
    ASSERT_EQ(prompter.shown.size(), 1u);
    const store::Prompt& p = prompter.shown[0];
    EXPECT_EQ(p.caption, std::optional<std::string>("CONFIRMAÇÃO"));
    EXPECT_EQ(p.text, "OS DADOS DE TODOS OS FORMULÁRIOS SERÃO EXCLUÍDOS, CONFIRMA ?");
    EXPECT_EQ(p.defaultButton, store::PromptButton::No);
    EXPECT_EQ(p.buttons, (std::vector<store::PromptButton>{store::PromptButton::Yes, store::PromptButton::No}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(encerrou, 0);
    Disco d = relDisco();
    for (store::TableId id : store::openOrder())
        EXPECT_EQ(d.t(id).recordCount(), 1) << store::tableSchema(id).name;
}

TEST_F(MainWindowTest, RemovalAnsweredYesEmptiesEveryTableAndEnds)
{
    gravaQuestionario("H");
    auto w = cria();
    w->show();
    // A pending edit goes with its record.
    paradox::Table& t = dados->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0801", "5").isOk());
    prompter.answer(store::PromptButton::Yes);
    w->RemoverDados1->trigger();
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "OS DADOS DE TODOS OS FORMULÁRIOS SERÃO EXCLUÍDOS, CONFIRMA ?",
                            "A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \r\nNO SISTEMA PARA FAZER UMA NOVA "
                            "DIGITAÇÃO !!!"}));
    EXPECT_EQ(prompter.shown[1].caption, std::optional<std::string>("ORV 2005"));
    EXPECT_EQ(contexto->SessaoTipoForm, "E");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(encerrou, 1);
    Disco d = relDisco();
    for (store::TableId id : store::openOrder())
        EXPECT_EQ(d.t(id).recordCount(), 0) << store::tableSchema(id).name;
}

TEST_F(MainWindowTest, TheDiskettesButtonOpensTheWizardModally)
{
    gravaQuestionario("H");
    auto w = cria();
    w->Preenchimento1Click();
    prompter.clear();
    // Printing has come (print_test), and so has the diskette: its button
    // opens the wizard, which the test leaves by its exit button.
    QString aberto;
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            aberto = m->windowTitle();
            m->close();
        }
    });
    w->SBTransmite->click();
    EXPECT_EQ(aberto, QStringLiteral("Gravação de Disquete"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowTest, PrintingFilledPostsFirst)
{
    gravaQuestionario("H");
    auto w = cria();
    int impressoes = 0;
    w->aoImprimirPreenchido = [&](TFrmPrincipal&) {
        ++impressoes;
        EXPECT_EQ(dados->tbl0511().state(), paradox::State::Browse);
    };
    paradox::Table& t = dados->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0801", "3").isOk());
    w->Preenchido1->trigger();
    EXPECT_EQ(impressoes, 1);
}

TEST_F(MainWindowTest, FirstPostingFailureStopsTheCommand)
{
    gravaQuestionario("H");
    contexto->SessaoTipoForm = "H";
    auto w = cria();
    int impressoes = 0;
    w->aoImprimirPreenchido = [&](TFrmPrincipal&) { ++impressoes; };
    // A later table with an edit of its own, and a box whose value the
    // clerk refuses when its check asks.
    paradox::Table& depois = dados->tbl1416();
    ASSERT_TRUE(depois.edit().isOk());
    ASSERT_TRUE(depois.setString("TIPO_FORM", "H").isOk());
    auto boxes = abreBloco(*w, {"V0502"});
    boxes[0]->setFocus();
    QTest::keyClicks(boxes[0], "6");
    prompter.answer(store::PromptButton::No);

    w->Preenchido1->trigger();

    EXPECT_EQ(impressoes, 0);
    // The check's own question is the one box; the refusal is not told twice.
    ASSERT_EQ(prompter.shown.size(), 1u) << prompter.shown.back().text;
    EXPECT_EQ(prompter.shown[0].buttons,
              (std::vector<store::PromptButton>{store::PromptButton::Yes, store::PromptButton::No}));
    EXPECT_EQ(depois.state(), paradox::State::Edit) << "the tables after the failing one are not posted";
    Disco d = relDisco();
    EXPECT_TRUE(d.t(store::TableId::T0511).isNull("V0502"));
}

TEST_F(MainWindowTest, NewFormButtonOpensTheDialogOnlyWithoutQuestionnaireAndTree)
{
    auto w = cria();
    w->show();
    // With the tree shown the button does nothing at all.
    w->Panel1->show();
    w->SBNovoFormularioClick();
    EXPECT_FALSE(w->FrmBloco01);
    w->Panel1->hide();

    w->SBNovoFormulario->setEnabled(false);
    w->SBNovoFormularioClick();
    ASSERT_TRUE(w->FrmBloco01);
    EXPECT_TRUE(w->SBNovoFormulario->isEnabled());
    EXPECT_TRUE(w->FrmBloco01->isVisible());
    // F3 re-shows the one dialog instead of making a second.
    entry::TFrmBloco01* d = w->FrmBloco01;
    w->NovoFormulario1->trigger();
    EXPECT_EQ(w->FrmBloco01, d);
    EXPECT_EQ(w->findChildren<entry::TFrmBloco01*>().size(), 1);
}

TEST_F(MainWindowTest, RemovalFailureSkipsTheRestAndStillEnds)
{
    gravaQuestionario("H");
    auto w = cria();
    w->show();
    // T_OBS, fourth in the order, cannot be reached.
    dados->table(store::TableId::Obs).close();
    prompter.answer(store::PromptButton::Yes);
    w->RemoverDados1->trigger();

    const std::vector<std::string> t = textos();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].rfind("Houve uma exceção, favor entrar em contato com o Analista...", 0), 0u) << t[1];
    EXPECT_EQ(t[2],
              "A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \r\nNO SISTEMA PARA FAZER UMA NOVA DIGITAÇÃO !!!");
    EXPECT_EQ(encerrou, 1);
    Disco d = relDisco();
    for (store::TableId id : {store::TableId::Cad, store::TableId::T0104, store::TableId::T0511})
        EXPECT_EQ(d.t(id).recordCount(), 0) << store::tableSchema(id).name;
    for (store::TableId id : {store::TableId::Obs, store::TableId::T1213, store::TableId::T1416, store::TableId::T1720,
                              store::TableId::T2124, store::TableId::T0511A, store::TableId::T1213A})
        EXPECT_EQ(d.t(id).recordCount(), 1) << store::tableSchema(id).name;
}

TEST_F(MainWindowTest, ActivationWithTheExitMarkerEndsWithoutAsking)
{
    auto w = cria();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* outra = new QWidget;
    outra->show();
    outra->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(outra));
    contexto->marcaSaida();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return encerrou == 1; }));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(w->isVisible());
}

// The printer set-up is Qt's print dialog on the printer every later print uses.
class PrinterSetupTest : public MainWindowTest, public testing::WithParamInterface<bool> {};

TEST_P(PrinterSetupTest, ShowsThePrintDialogOnTheProgramsPrinter)
{
    auto w = cria();
    w->show();
    QPrinter* visto = nullptr;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            visto = d->printer();
            modal = d->isModal();
            d->reject();
        }
    });
    if (GetParam())
        w->spFilePrinterSetup->click();
    else
        w->ConfigurarImpressora1->trigger();
    EXPECT_EQ(visto, &w->impressora());
    EXPECT_TRUE(modal);
    EXPECT_TRUE(prompter.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, PrinterSetupTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Botao" : "Menu"; });

TEST_F(MainWindowTest, AboutBoxTextsAndOneInstance)
{
    auto w = cria();
    w->SobreoPrograma1->trigger();
    ASSERT_TRUE(w->FrmSobre);
    app::TFrmSobre* primeira = w->FrmSobre;
    w->SobreoPrograma1->trigger();
    EXPECT_EQ(w->FrmSobre, primeira);
    QStringList textos;
    for (QLabel* l : primeira->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            textos << l->text();
    EXPECT_EQ(textos, (QStringList{"ZOLT", "ORV 2005 - Pesquisa de ORV", "Módulo Informante", "Ver 3.01  - 01/2005"}));
    EXPECT_TRUE(primeira->isVisible());
    EXPECT_FALSE(primeira->isModal());
    EXPECT_FALSE(primeira->windowFlags() & Qt::WindowCloseButtonHint);
    QApplication::processEvents();
    EXPECT_TRUE(primeira->grab().save(QString::fromStdString(capturas() + "/TFrmSobre.png")));
    primeira->accept();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->FrmSobre);
}

TEST_F(MainWindowTest, HelpOpensTheInstalledDocument)
{
    auto w = cria();
    w->spHelp->click();
    ASSERT_TRUE(w->FrmAjuda) << (prompter.shown.empty() ? "" : prompter.shown[0].text);
    EXPECT_TRUE(prompter.shown.empty());
    const QString texto = w->FrmAjuda->Conteudo->toPlainText();
    EXPECT_TRUE(texto.contains(QStringLiteral("Validação"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("disquete")));
}

TEST_F(MainWindowTest, HelpMissingSaysWhereItWasLookedFor)
{
    std::filesystem::remove(pasta + "/help/ORV2005.html");
    std::filesystem::remove(pasta + "/ORV2005.html");
    auto w = cria();
    w->pastaApoio = QString::fromStdString(pastaTemporaria("apoio"));
    w->spHelp->click();
    EXPECT_FALSE(w->FrmAjuda);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find(pasta), std::string::npos);
    EXPECT_NE(prompter.shown[0].text.find("orv instala"), std::string::npos);
}

TEST_F(MainWindowTest, HeaderLabelsStandSideBySideInSight)
{
    // The longest establishment text.
    gravaQuestionario("H", "3");
    auto w = cria();
    w->show();
    w->Preenchimento1Click();
    QApplication::processEvents();
    std::vector<QLabel*> rotulos = {w->lblNrCadastro, w->lblEstabelecimento};
    if (auto* tipo = w->BarraFerramentas->findChild<QLabel*>(QStringLiteral("lblTipoForm")))
        rotulos.push_back(tipo);
    QRect anterior;
    for (QLabel* l : rotulos) {
        ASSERT_TRUE(l->isVisible()) << l->objectName().toStdString();
        const QRect r(l->mapTo(w.get(), QPoint(0, 0)), l->size());
        EXPECT_LE(r.right(), w->width()) << l->objectName().toStdString();
        EXPECT_GE(r.width(), l->fontMetrics().horizontalAdvance(l->text())) << l->objectName().toStdString();
        if (!anterior.isNull()) {
            EXPECT_GT(r.left(), anterior.right()) << l->objectName().toStdString();
        }
        anterior = r;
    }
}

TEST_F(MainWindowTest, Screenshot)
{
    gravaQuestionario("H", "3");
    auto w = cria();
    w->resize(1024, 700);
    w->Preenchimento1Click();
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(capturas() + "/TFrmPrincipal.png")));
}

} // namespace
} // namespace orv::test
