// The check run started from the main window's validation button, over
// real tables: the zero guard and the posting before it, the please-wait
// window while the rules run, the rule sets of each form type, the error
// list window and its printable copy (LISTAGEM.CDS) in the data folder.
#include "testing/shell_fixture.h"

#include "app/frm_principal.h"
#include "check/printable_copy.h"
#include "check/run.h"
#include "errors/ui/frm_aguarde.h"
#include "errors/ui/frm_relacao_erros.h"
#include "ui/db_edit.h"

#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>

namespace orv::test {
namespace {

using app::TFrmPrincipal;
using check::ui::TFrmRelacaoErros;

// What a probe rule saw of the please-wait window while the rules ran.
struct Visto {
    bool janela = false;
    bool visivel = false;
    int posicao = -1;
    int maximo = -1;
    QString linha;
    QString aguarde;
    paradox::State estado0511 = paradox::State::Inactive;
};

TFrmPrincipal* principalAtual = nullptr;
TDataModuleORV* dadosAtuais = nullptr;
std::vector<Visto> vistos;

// "@Sonda(1)" fires, "@Sonda(0)" does not; both note what was on screen.
bool sonda(const check::FieldReader&, const std::vector<std::string>& args)
{
    Visto v;
    if (principalAtual && principalAtual->FrmAguarde) {
        check::ui::TFrmAguarde* a = principalAtual->FrmAguarde;
        v.janela = true;
        v.visivel = a->isVisible();
        v.posicao = a->ProgressBar1->value();
        v.maximo = a->ProgressBar1->maximum();
        v.linha = a->Label1->text();
        v.aguarde = a->Label3->text();
    }
    if (dadosAtuais)
        v.estado0511 = dadosAtuais->tbl0511().state();
    vistos.push_back(v);
    return !args.empty() && args[0] == "1";
}

const std::vector<check::Predicate> sondas = {
    {"Sonda", sonda, [](const std::vector<std::string>&) { return std::vector<std::string>{}; }}};

// Small rule sets in place of the program's, each rule one probe.
check::RuleSet conjunto(std::string_view nome, std::vector<check::Rule> regras)
{
    return check::RuleSet{nome, std::move(regras), {}, sondas};
}

const check::RuleSet testeS = conjunto("CriticaS", {{1, "Bloco05 Erro: 302 - S", "@Sonda(1)"},
                                                    {2, "Bloco03 Erro: 301 - S", "@Sonda(1)"},
                                                    {3, "Bloco04 Erro: 310 - S", "@Sonda(0)"}});
const check::RuleSet testeD = conjunto("CriticaD", {{1, "Bloco12 Erro: 201 - D", "@Sonda(1)"}});
const check::RuleSet testeH1 =
    conjunto("CriticaH1", {{1, "Bloco09IN Erro: 101 - H1", "@Sonda(1)"}, {2, "Bloco02 Erro: 102 - H1", "@Sonda(0)"}});
const check::RuleSet testeH2 = conjunto("CriticaH2", {{1, "Bloco07 Erro: 201 - H2", "@Sonda(1)"}});
const check::RuleSet limpoS = conjunto("CriticaS", {{1, "Bloco05 Erro: 302 - S", "@Sonda(0)"}});
// A rule that fires on what a block form's box holds in the table.
const check::RuleSet digitadoS = conjunto("CriticaS", {{1, "Bloco08 Erro: 801 - V0801 = 7", "V0801 = '7'"}});

class ValidationTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        vistos.clear();
        dadosAtuais = dados.get();
    }
    void TearDown() override
    {
        principalAtual = nullptr;
        dadosAtuais = nullptr;
        w.reset();
        erros.reset();
        ShellTest::TearDown();
    }

    void cria(const std::string& tipo, check::RuleSets conjuntos)
    {
        gravaQuestionario(tipo);
        erros = std::make_unique<TFrmRelacaoErros>(prompter, pasta);
        w = std::make_unique<TFrmPrincipal>(*contexto);
        w->setRelacaoErros(erros.get());
        w->conjuntosCritica = conjuntos;
        w->show();
        principalAtual = w.get();
    }

    QStringList linhas() const
    {
        QStringList r;
        for (int i = 0; i < erros->ListBoxRelacaoErros->count(); ++i)
            r << erros->ListBoxRelacaoErros->item(i)->text();
        return r;
    }

    std::vector<std::string> copiaNoDisco() const
    {
        std::vector<std::string> c;
        paradox::Status s = check::readPrintableCopy(pasta, c);
        EXPECT_TRUE(s.isOk()) << s.message();
        return c;
    }

    ui::TDBEdit* abreBloco(const QString& campo)
    {
        auto* form = new QWidget;
        auto* fonte = new ui::TDataSource(*contexto, QStringLiteral("Dtstbl0511"), form);
        auto* layout = new QVBoxLayout(form);
        auto* e = new ui::TDBEdit(form);
        e->setObjectName(campo);
        e->setDataField(campo);
        e->setDataSource(fonte);
        layout->addWidget(e);
        fonte->setDataSet(&dados->tbl0511());
        QMdiSubWindow* sub = w->AreaBlocos->addSubWindow(form);
        sub->show();
        w->AreaBlocos->setActiveSubWindow(sub);
        return e;
    }

    std::unique_ptr<TFrmRelacaoErros> erros;
    std::unique_ptr<TFrmPrincipal> w;
};

struct CasoTipo {
    const char* caso;
    const char* tipo;
    std::vector<std::string> mensagens; // the sorted list afterwards
    int regras;                         // rules that ran, one progress step each
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoTipo& c, std::ostream* os) { *os << c.caso; }

class FormTypeRunTest : public ValidationTest, public testing::WithParamInterface<CasoTipo> {};

TEST_P(FormTypeRunTest, RunsTheRuleSetOfTheFormTypeAndShowsTheList)
{
    const CasoTipo& c = GetParam();
    cria(c.tipo, {&testeS, &testeD, &testeH1, &testeH2});
    // What an earlier run left is cleared first.
    erros->lista().add("Bloco02 Erro: 000 - de uma execução anterior");
    erros->atualiza();

    w->SBValidaInformacoesClick();

    ASSERT_EQ(static_cast<int>(vistos.size()), c.regras);
    for (int i = 0; i < c.regras; ++i) {
        const Visto& v = vistos[static_cast<std::size_t>(i)];
        EXPECT_TRUE(v.janela && v.visivel) << i;
        EXPECT_EQ(v.posicao, i) << "one step per rule";
        EXPECT_EQ(v.maximo, 270);
        EXPECT_EQ(v.linha, QStringLiteral("Verificando dados do Estabelecimento..."));
        EXPECT_EQ(v.aguarde, QStringLiteral("Aguarde por favor"));
    }
    EXPECT_FALSE(w->FrmAguarde) << "the please-wait window lives for one run";

    QStringList esperadas;
    for (const std::string& m : c.mensagens)
        esperadas << QString::fromStdString(m);
    EXPECT_EQ(linhas(), esperadas);
    EXPECT_EQ(copiaNoDisco(), c.mensagens);
    EXPECT_EQ(erros->copia(), c.mensagens);
    EXPECT_TRUE(erros->isVisible());
    EXPECT_TRUE(erros->isMaximized());
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
}

INSTANTIATE_TEST_SUITE_P(
    Types, FormTypeRunTest,
    testing::Values(CasoTipo{"Simplificado", "S", {"Bloco03 Erro: 301 - S", "Bloco05 Erro: 302 - S"}, 3},
                    CasoTipo{"Diagnose", "D", {"Bloco12 Erro: 201 - D"}, 1},
                    // Both halves run from the main window, and the list holds the two.
                    CasoTipo{"Hospitalar", "H", {"Bloco07 Erro: 201 - H2", "Bloco09IN Erro: 101 - H1"}, 3}),
    [](const testing::TestParamInfo<CasoTipo>& i) { return std::string(i.param.caso); });

TEST_F(ValidationTest, CleanRunShowsNoBoxHidesAnOpenListAndSaysSoInTheStatusBar)
{
    cria("S", {&testeS, &testeD, &testeH1, &testeH2});
    w->SBValidaInformacoesClick();
    ASSERT_TRUE(erros->isVisible());
    EXPECT_EQ(w->situacao(), QStringLiteral("Validação concluída: 2 erros"));

    w->conjuntosCritica = {&limpoS, &testeD, &testeH1, &testeH2};
    w->SBValidaInformacoesClick();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(erros->isVisible());
    EXPECT_EQ(erros->ListBoxRelacaoErros->count(), 0);
    EXPECT_TRUE(copiaNoDisco().empty());
    EXPECT_EQ(w->situacao(), QStringLiteral("Validação concluída: sem erros"));
}

TEST_F(ValidationTest, CleanFirstRunKeepsTheListHidden)
{
    cria("S", {&limpoS, &testeD, &testeH1, &testeH2});
    w->SBValidaInformacoesClick();
    EXPECT_EQ(vistos.size(), 1u);
    EXPECT_FALSE(erros->isVisible());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ValidationTest, ZeroInTheOpenBlockStopsTheRun)
{
    cria("S", {&testeS, &testeD, &testeH1, &testeH2});
    erros->lista().add("Bloco02 Erro: 000 - de uma execução anterior");
    erros->atualiza();
    ui::TDBEdit* box = abreBloco(QStringLiteral("V0801"));
    box->setText(QStringLiteral("00"));

    w->SBValidaInformacoesClick();

    EXPECT_EQ(textos(), (std::vector<std::string>{"Campos com valor ZERO não são permitidos."}));
    EXPECT_TRUE(vistos.empty()) << "no rule ran";
    EXPECT_FALSE(w->FrmAguarde);
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("Bloco02 Erro: 000 - de uma execução anterior")});
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(w->situacao(), QStringLiteral("Validação não realizada: há um valor a corrigir no bloco aberto."));
}

TEST_F(ValidationTest, WhatWasTypedIsPostedBeforeTheRulesRead)
{
    cria("S", {&digitadoS, &testeD, &testeH1, &testeH2});
    ui::TDBEdit* box = abreBloco(QStringLiteral("V0801"));
    box->setFocus();
    QTest::keyClicks(box, "7");

    w->SBValidaInformacoesClick();

    EXPECT_EQ(linhas(), QStringList{QStringLiteral("Bloco08 Erro: 801 - V0801 = 7")});
    EXPECT_EQ(dados->tbl0511().state(), paradox::State::Browse);
    Disco d = relDisco();
    EXPECT_EQ(d.t(TableId::T0511).asString("V0801"), "7");
}

TEST_F(ValidationTest, TablesArePostedBeforeTheFirstRule)
{
    cria("D", {&testeS, &testeD, &testeH1, &testeH2});
    paradox::Table& t = dados->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0801", "4").isOk());
    w->SBValidaInformacoesClick();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].estado0511, paradox::State::Browse);
}

// The program's own rule sets over a questionnaire with nothing answered.
struct CasoReal {
    const char* caso;
    const char* tipo;
    const char* v031;
    bool erros;
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoReal& c, std::ostream* os) { *os << c.caso; }

class RealRuleSetsTest : public ValidationTest, public testing::WithParamInterface<CasoReal> {};

TEST_P(RealRuleSetsTest, EmptyQuestionnaireAndTheOperationGate)
{
    const CasoReal& c = GetParam();
    cria(c.tipo, {});
    if (*c.v031) {
        paradox::Table& t = dados->tabela(TableId::T0104);
        ASSERT_TRUE(t.edit().isOk());
        ASSERT_TRUE(t.setString("V031", c.v031).isOk());
        ASSERT_TRUE(t.post().isOk());
    }
    // A copy from an earlier run, which a gated run leaves as it is.
    ASSERT_TRUE(check::writePrintableCopy(pasta, {"Bloco03 Erro: 999 - anterior"}).isOk());

    w->SBValidaInformacoesClick();

    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    EXPECT_FALSE(w->FrmAguarde);
    EXPECT_EQ(erros->isVisible(), c.erros);
    EXPECT_EQ(erros->lista().empty(), !c.erros);
    if (c.erros) {
        EXPECT_EQ(erros->ListBoxRelacaoErros->count(), static_cast<int>(erros->lista().size()));
        EXPECT_EQ(copiaNoDisco(), erros->lista().items());
        // Sorted by text: the lines of block 03 before those of block 05.
        QStringList l = linhas();
        QStringList ordenadas = l;
        std::sort(ordenadas.begin(), ordenadas.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        EXPECT_EQ(l, ordenadas);
        EXPECT_TRUE(l.first().startsWith(QStringLiteral("Bloco"))) << l.first().toStdString();
    } else {
        EXPECT_EQ(copiaNoDisco(), (std::vector<std::string>{"Bloco03 Erro: 999 - anterior"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, RealRuleSetsTest,
                         testing::Values(CasoReal{"SimplificadoVazio", "S", "", true},
                                         CasoReal{"DiagnoseVazio", "D", "", true},
                                         CasoReal{"HospitalarVazio", "H", "", true},
                                         CasoReal{"HospitalarDesativado", "H", "3", false},
                                         CasoReal{"SimplificadoExtinto", "S", "4", false}),
                         [](const testing::TestParamInfo<CasoReal>& i) { return std::string(i.param.caso); });

TEST_F(ValidationTest, HospitalListHoldsMessagesOfBothHalves)
{
    cria("H", {});
    // Beds given without their total: the second half has its say too.
    paradox::Table& t = dados->tabelaDoCampo("V090201");
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V090201", "2").isOk());
    ASSERT_TRUE(t.post().isOk());
    w->SBValidaInformacoesClick();
    std::size_t primeira = 0, segunda = 0;
    for (const check::RuleSet* set : {&check::criticaH1(), &check::criticaH2()}) {
        std::size_t& n = set == &check::criticaH1() ? primeira : segunda;
        for (const check::Rule& r : set->rules)
            for (const std::string& m : erros->lista().items())
                if (m == r.message)
                    ++n;
    }
    EXPECT_GT(primeira, 0u);
    EXPECT_GT(segunda, 0u);
}

TEST_F(ValidationTest, PleaseWaitWindowLook)
{
    cria("S", {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QApplication::processEvents();
    auto* a = new check::ui::TFrmAguarde(w.get());
    a->mostra();
    QApplication::processEvents();
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->isModal());
    EXPECT_FALSE(a->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(a->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(a->Label1->text(), QStringLiteral("Verificando dados do Estabelecimento..."));
    EXPECT_EQ(a->Label3->text(), QStringLiteral("Aguarde por favor"));
    EXPECT_FALSE(a->Image1->pixmap().isNull());
    const QPoint centro = a->frameGeometry().center() - w->frameGeometry().center();
    EXPECT_LE(centro.manhattanLength(), 4) << centro.x() << "," << centro.y();
    // Past its maximum the bar stays full.
    a->ProgressBar1->setMaximum(3);
    for (int i = 0; i < 5; ++i)
        a->avanca();
    EXPECT_EQ(a->ProgressBar1->value(), 3);
    EXPECT_TRUE(a->grab().save(QString::fromStdString(capturas() + "/TFrmAguarde.png")));
    QPointer<check::ui::TFrmAguarde> ref = a;
    a->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ref) << "closing frees it";
}

// The window itself.
class ErrorListWindowTest : public ShellTest {};

TEST_F(ErrorListWindowTest, LookOfTheWindow)
{
    TFrmRelacaoErros erros(prompter, pasta);
    EXPECT_EQ(erros.windowTitle(), QStringLiteral("Relação de Erros"));
    EXPECT_FALSE(erros.isVisible());
    EXPECT_FALSE(erros.parentWidget());
    EXPECT_EQ(erros.SpeedButtonSair->toolTip(), QStringLiteral("Saída"));
    EXPECT_EQ(erros.BitBtnImprimir->text(), QStringLiteral("IMPRIME RELAÇÃO ERROS"));
    EXPECT_TRUE(erros.BitBtnImprimir->font().bold());
    EXPECT_EQ(erros.BitBtnImprimir->font().pixelSize(), 13);
    EXPECT_TRUE(erros.SpeedButtonSair->isEnabled());
    EXPECT_TRUE(erros.BitBtnImprimir->isEnabled());
    QStringList negritos;
    for (QLabel* l : erros.findChildren<QLabel*>())
        if (l->font().bold())
            negritos << l->text();
    EXPECT_EQ(negritos,
              (QStringList{QStringLiteral("Relação de Erros encontrados na última crítica realizada."),
                           QStringLiteral("De um duplo clique no erro para acessar o Bloco correspondente.")}));
    // The button bar sits above the two lines, which sit above the list.
    erros.mostra();
    QApplication::processEvents();
    const QList<QLabel*> rotulos = erros.findChildren<QLabel*>();
    ASSERT_EQ(rotulos.size(), 2);
    EXPECT_LT(erros.SpeedButtonSair->mapTo(&erros, QPoint(0, 0)).y(), rotulos[0]->y());
    EXPECT_LT(rotulos[0]->y(), rotulos[1]->y());
    EXPECT_LT(rotulos[1]->y(), erros.ListBoxRelacaoErros->y());
    EXPECT_TRUE(erros.isMaximized());
}

TEST_F(ErrorListWindowTest, ExitButtonHidesAndKeepsTheList)
{
    TFrmRelacaoErros erros(prompter, pasta);
    erros.lista().add("Bloco05 Erro: 302 - b");
    erros.lista().add("Bloco03 Erro: 301 - a");
    erros.mostra();
    ASSERT_TRUE(erros.isVisible());
    erros.SpeedButtonSair->click();
    EXPECT_FALSE(erros.isVisible());
    ASSERT_EQ(erros.ListBoxRelacaoErros->count(), 2);
    EXPECT_EQ(erros.ListBoxRelacaoErros->item(0)->text(), QStringLiteral("Bloco03 Erro: 301 - a"));
    erros.mostra();
    EXPECT_EQ(erros.ListBoxRelacaoErros->count(), 2);
}

TEST_F(ErrorListWindowTest, PrintableCopyIsReadAtStartAndWrittenAtTheEnd)
{
    const std::vector<std::string> anterior = {"Bloco05 Erro: 302 - Informar instalação física.",
                                               "Bloco03 Erro: 301 - Informar a condição."};
    ASSERT_TRUE(check::writePrintableCopy(pasta, anterior).isOk());
    {
        TFrmRelacaoErros erros(prompter, pasta);
        EXPECT_EQ(erros.copia(), anterior);
        // Removed while the program runs: the end of the program writes it back.
        std::filesystem::remove(pasta + "/LISTAGEM.CDS");
    }
    std::vector<std::string> lida;
    ASSERT_TRUE(check::readPrintableCopy(pasta, lida).isOk());
    EXPECT_EQ(lida, anterior);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ErrorListWindowTest, NoCopyYetStartsEmpty)
{
    std::filesystem::remove(pasta + "/LISTAGEM.CDS");
    TFrmRelacaoErros erros(prompter, pasta);
    EXPECT_TRUE(erros.copia().empty());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ErrorListWindowTest, DamagedCopyIsSetAsideAndToldCalmlyOnce)
{
    {
        std::ofstream f(pasta + "/LISTAGEM.CDS", std::ios::binary | std::ios::trunc);
        f << "isto não é uma cópia";
    }
    {
        TFrmRelacaoErros erros(prompter, pasta);
        EXPECT_TRUE(erros.copia().empty());
        ASSERT_EQ(prompter.shown.size(), 1u);
        const Prompt& p = prompter.shown[0];
        EXPECT_EQ(p.icon, PromptIcon::Information);
        EXPECT_NE(p.text.find("cópia salva da última relação de erros"), std::string::npos) << p.text;
        EXPECT_NE(p.text.find("Nenhuma resposta do questionário foi afetada"), std::string::npos) << p.text;
        EXPECT_NE(p.text.find("LISTAGEM.CDS.danificado"), std::string::npos) << p.text;
        EXPECT_EQ(p.text.find("está danificado"), std::string::npos) << p.text;
        std::ifstream aside(pasta + "/LISTAGEM.CDS.danificado", std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "isto não é uma cópia");
    }
    // The next start finds the copy the end of the last one wrote: no box.
    prompter.clear();
    TFrmRelacaoErros again(prompter, pasta);
    EXPECT_TRUE(prompter.shown.empty());
}

} // namespace
} // namespace orv::test
