// The identification dialog driven through the main window over real
// tables: opening state, the per-form-type handling of the establishment
// and outsourcing boxes, the leave-checks, the seven steps of "OK", the
// questionnaire written into all ten tables, and "Cancel".
#include "testing/shell_fixture.h"

#include "app/frm_principal.h"
#include "entry/frm_bloco01.h"
#include "ui/db_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace orv::test {
namespace {

using app::TFrmPrincipal;
using entry::TFrmBloco01;

const QString cnpjValido = QStringLiteral("11.222.333/0001-81");

// What the clerk fills in, top to bottom; -1 leaves a choice untouched.
struct Preenchimento {
    int tipo = -1;  // 0 Hospitalar, 1 Diagnose, 2 Simplificado
    int estab = -1; // 0 Único, 1 Terceirizado, 2 com Terceirização
    const char* total = "";
    const char* ordem = "";
    std::vector<int> marcas = {}; // outsourcing boxes ticked (0..3)
    const char* numcad = "0211000001";
    QString cnpj = cnpjValido;
};

class DialogTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        w = std::make_unique<TFrmPrincipal>(*contexto);
        w->aoEncerrar = [this] { ++encerrou; };
        w->carregaArvore = [this](TFrmPrincipal&, const std::string& tipo) { arvores.push_back(tipo); };
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        ShellTest::TearDown();
    }

    TFrmBloco01* abre()
    {
        w->NovoFormulario1->trigger();
        TFrmBloco01* d = w->FrmBloco01;
        EXPECT_NE(d, nullptr);
        if (d) {
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        }
        return d;
    }

    static QRadioButton* tipo(TFrmBloco01& d, int i)
    {
        return std::array{d.rbHospitalar, d.rbDiagnose, d.rbSimplificado}.at(static_cast<std::size_t>(i));
    }
    static QRadioButton* estab(TFrmBloco01& d, int i)
    {
        return std::array{d.rbUnico, d.rbTerceirizado, d.rbComTerceirizacao}.at(static_cast<std::size_t>(i));
    }

    void preenche(TFrmBloco01& d, const Preenchimento& p)
    {
        if (p.tipo >= 0)
            tipo(d, p.tipo)->click();
        if (p.estab >= 0)
            estab(d, p.estab)->click();
        if (*p.total)
            QTest::keyClicks(d.V012A, p.total);
        if (*p.ordem)
            QTest::keyClicks(d.V015, p.ordem);
        for (int m : p.marcas)
            d.V013.at(static_cast<std::size_t>(m))->click();
        d.NUMCAD->setText(QString::fromUtf8(p.numcad));
        d.V028->setText(p.cnpj);
    }

    // Leaves a box the way the clerk does, with Tab.
    void sai(QWidget* box)
    {
        box->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    void fechaAdiados()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    std::unique_ptr<TFrmPrincipal> w;
    int encerrou = 0;
    std::vector<std::string> arvores;
};

TEST_F(DialogTest, OpensWithItsInitialStateAndOnlyOnce)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isModal());
    EXPECT_FALSE(d->V012A->isEnabled());
    EXPECT_FALSE(d->V015->isEnabled());
    EXPECT_FALSE(d->V012->isEnabled());
    for (QCheckBox* cb : d->V013)
        EXPECT_FALSE(cb->isEnabled());
    EXPECT_TRUE(d->NUMCAD->isEnabled());
    EXPECT_TRUE(d->V028->isEnabled());
    EXPECT_TRUE(d->lblDescricao->isHidden());
    EXPECT_EQ(d->NUMCAD->maxLength(), 10);
    EXPECT_EQ(d->V012A->maxLength(), 3);
    EXPECT_EQ(d->V015->maxLength(), 3);
    EXPECT_EQ(d->V028->displayText(), QStringLiteral("__.___.___/____-__"));
    EXPECT_TRUE(d->Tipo_Form->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(d->btnOk->isDefault());
    EXPECT_EQ(d->btnOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(d->btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(d->V012A->dataSource()->dataSet(), &dados->tbl0104());

    w->NovoFormulario1->trigger();
    EXPECT_EQ(w->FrmBloco01, d);
}

TEST_F(DialogTest, TabWalksTheQuestionsTopToBottom)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    preenche(*d, {.tipo = 0, .estab = 2, .total = "2", .marcas = {1}});
    prompter.clear();
    d->rbHospitalar->setFocus(Qt::TabFocusReason);
    std::vector<QString> visitados;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        // Inside a group of options the group is the stop.
        visitados.push_back(d->V012->isAncestorOf(f) ? d->V012->objectName() : f->objectName());
    }
    const std::vector<QString> esperados = {"V012",  "V013A",  "V013B", "V013C", "V013D",
                                            "V012A", "NUMCAD", "V028",  "btnOk", "btnCancel"};
    EXPECT_EQ(visitados, esperados);
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
}

TEST_F(DialogTest, FormTypeShowsItsDescription)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    const std::vector<std::pair<int, const char*>> casos = {{0, "H"}, {1, "D"}, {2, "S"}};
    for (const auto& [i, codigo] : casos) {
        tipo(*d, i)->click();
        EXPECT_EQ(contexto->SessaoTipoForm, codigo);
        EXPECT_FALSE(d->lblDescricao->isHidden());
    }
    tipo(*d, 0)->click();
    EXPECT_TRUE(d->lblDescricao->text().startsWith(
        QStringLiteral("Para estabelecimentos que prestam atendimento a pacientes")));
}

TEST_F(DialogTest, ChoosingAFormTypeMovesNoControl)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    QApplication::processEvents();
    auto onde = [d] {
        std::vector<QRect> r;
        for (QWidget* c : std::initializer_list<QWidget*>{d->V012, d->NUMCAD, d->V028, d->btnOk, d->btnCancel})
            r.push_back(QRect(c->mapTo(d, QPoint(0, 0)), c->size()));
        return r;
    };
    const std::vector<QRect> antes = onde();
    const QSize tamanho = d->size();
    for (int i : {0, 1, 2}) {
        tipo(*d, i)->click();
        QApplication::processEvents();
        EXPECT_EQ(onde(), antes) << i;
        EXPECT_EQ(d->size(), tamanho) << i;
        // The longest description fits the place kept for it.
        EXPECT_GE(d->lblDescricao->height(), d->lblDescricao->heightForWidth(d->lblDescricao->width())) << i;
    }
}

struct CasoFalha {
    const char* caso;
    Preenchimento p;
    const char* mensagem;
    const char* foco; // object name of the control (or its group) that gets the focus
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoFalha& c, std::ostream* os) { *os << c.caso; }

class OkStepTest : public DialogTest, public testing::WithParamInterface<CasoFalha> {};

TEST_P(OkStepTest, FirstFailingStepReportsAndWritesNothing)
{
    const CasoFalha& c = GetParam();
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    preenche(*d, c.p);
    prompter.clear();
    d->btnOk->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{c.mensagem}));
    for (const store::Prompt& p : prompter.shown)
        EXPECT_EQ(p.caption, std::optional<std::string>("ORV 2005"));
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    QWidget* alvo = d->findChild<QWidget*>(QString::fromLatin1(c.foco));
    ASSERT_TRUE(alvo) << c.foco;
    EXPECT_TRUE(foco == alvo || alvo->isAncestorOf(foco)) << foco->objectName().toStdString();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(dados->tblCad().isEmpty());
    EXPECT_TRUE(dados->tbl0511().isEmpty());
    EXPECT_TRUE(w->Panel1->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OkStepTest,
    testing::Values(
        CasoFalha{"Intocado", {.numcad = "", .cnpj = ""}, "CNPJ INVÁLIDO", "Tipo_Form"},
        CasoFalha{"QuatorzeZeros", {.tipo = 0, .estab = 0, .cnpj = "00.000.000/0000-00"}, "CNPJ INVÁLIDO", "Tipo_Form"},
        CasoFalha{
            "DigitoVerificador", {.tipo = 0, .estab = 0, .cnpj = "11.222.333/0001-82"}, "CNPJ INVÁLIDO", "Tipo_Form"},
        CasoFalha{"CNPJIncompleto", {.tipo = 0, .estab = 0, .cnpj = "11.222.333/0001"}, "CNPJ INVÁLIDO", "Tipo_Form"},
        CasoFalha{"SemTipo", {}, "TIPO DE FORMULÁRIO É OBRIGATÓRIO !!!", "Tipo_Form"},
        CasoFalha{"SemEstabelecimento", {.tipo = 0}, "TIPO DE ESTABELECIMENTO É OBRIGATÓRIO !!!", "V012"},
        CasoFalha{
            "TotalVazio", {.tipo = 0, .estab = 2, .marcas = {1}}, "TOTAL DE TERCEIRIZAÇOES É OBRIGATÓRIO !!!", "V012A"},
        CasoFalha{"TotalZeroDiagnose",
                  {.tipo = 1, .estab = 2, .total = "0"},
                  "TOTAL DE TERCEIRIZAÇOES É OBRIGATÓRIO !!!",
                  "V012A"},
        CasoFalha{"SemTipoTerceirizacao",
                  {.tipo = 0, .estab = 2, .total = "2"},
                  "TIPO DE TERCEIRIZAÇÃO É OBRIGATÓRIA !!!",
                  "GBV013"},
        CasoFalha{"NumCadPrefixo",
                  {.tipo = 0, .estab = 0, .numcad = "1211000001"},
                  "NÚMERO CADASTRAL É OBRIGATÓRIO !!!",
                  "NUMCAD"},
        CasoFalha{"NumCadCurto", {.tipo = 2, .numcad = "021100000"}, "NÚMERO CADASTRAL É OBRIGATÓRIO !!!", "NUMCAD"}),
    [](const testing::TestParamInfo<CasoFalha>& i) { return std::string(i.param.caso); });

TEST_F(DialogTest, OkWithoutFormTypeLeavesTheExitMarker)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    preenche(*d, {});
    d->btnOk->click();
    EXPECT_EQ(contexto->SessaoTipoForm, "E");
    // Choosing a form type takes the marker away again.
    d->rbDiagnose->click();
    EXPECT_EQ(contexto->SessaoTipoForm, "D");
}

struct CasoSucesso {
    const char* caso;
    Preenchimento p;
    const char* tipoForm;
    const char* v012;
    std::array<const char*, 4> flags; // V013A..D as stored in T_CAD ("" blank)
    const char* v012a;                // T_0104 ("" blank)
    const char* v015;
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoSucesso& c, std::ostream* os) { *os << c.caso; }

class CreationTest : public DialogTest, public testing::WithParamInterface<CasoSucesso> {};

TEST_P(CreationTest, OkWritesTheIdentificationIntoEveryTable)
{
    const CasoSucesso& c = GetParam();
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    preenche(*d, c.p);
    prompter.clear();
    d->btnOk->click();
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    fechaAdiados();

    // The dialog is gone, the tree is shown and the commands are those of a
    // questionnaire with its tree.
    EXPECT_FALSE(w->FrmBloco01);
    EXPECT_FALSE(w->Panel1->isHidden());
    EXPECT_EQ(arvores, (std::vector<std::string>{c.tipoForm}));
    const std::string numcad = c.p.numcad;
    EXPECT_EQ(w->lblNrCadastro->text(), QStringLiteral("Nr. Cad.: ") + QString::fromStdString(numcad));
    EXPECT_FALSE(w->lblNrCadastro->isHidden());
    EXPECT_FALSE(w->NovoFormulario1->isEnabled());
    EXPECT_FALSE(w->SBNovoFormulario->isEnabled());
    EXPECT_FALSE(w->Preenchimento1->isEnabled());
    EXPECT_TRUE(w->SBValidaInformacoes->isEnabled());
    EXPECT_TRUE(w->SBTransmite->isEnabled());
    EXPECT_TRUE(w->RemoverDados1->isEnabled());
    EXPECT_EQ(contexto->SessaoNumCad, numcad);
    EXPECT_EQ(contexto->SessaoCNPJ, "11222333000181");
    EXPECT_EQ(contexto->SessaoTipoForm, c.tipoForm);
    EXPECT_EQ(encerrou, 0);

    Disco disco = relDisco();
    for (store::TableId id : store::openOrder()) {
        paradox::Table& t = disco.t(id);
        const char* nome = store::tableSchema(id).name.data();
        ASSERT_EQ(t.recordCount(), 1) << nome;
        EXPECT_EQ(t.asString("NUMCAD"), numcad) << nome;
        EXPECT_EQ(t.asString("V028"), "11222333000181") << nome;
        EXPECT_EQ(t.asString("V012"), c.v012) << nome;
        EXPECT_EQ(t.asString("TIPO_FORM"), c.tipoForm) << nome;
    }
    const char* nomes[4] = {"V013A", "V013B", "V013C", "V013D"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(disco.t(store::TableId::Cad).asString(nomes[i]), c.flags[static_cast<std::size_t>(i)]) << nomes[i];
    EXPECT_EQ(disco.t(store::TableId::T0104).asString("V012A"), c.v012a);
    EXPECT_EQ(disco.t(store::TableId::T0104).asString("V015"), c.v015);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreationTest,
    testing::Values(
        CasoSucesso{"HospitalarUnico", {.tipo = 0, .estab = 0}, "H", "1", {"", "", "", ""}, "", ""},
        CasoSucesso{
            "HospitalarTerceirizado", {.tipo = 0, .estab = 1, .ordem = "3"}, "H", "2", {"", "", "", ""}, "", "3"},
        CasoSucesso{"HospitalarComTerceirizacao",
                    {.tipo = 0, .estab = 2, .total = "2", .marcas = {1}},
                    "H",
                    "3",
                    {"", "T", "", ""},
                    "2",
                    ""},
        CasoSucesso{"HospitalarMarcaDesmarca",
                    {.tipo = 0, .estab = 2, .total = "2", .marcas = {0, 2, 0}},
                    "H",
                    "3",
                    {"F", "", "T", ""},
                    "2",
                    ""},
        CasoSucesso{
            "DiagnoseComTerceirizacao", {.tipo = 1, .estab = 2, .total = "4"}, "D", "3", {"", "", "", "T"}, "4", ""},
        CasoSucesso{
            "DiagnoseTerceirizado", {.tipo = 1, .estab = 1, .ordem = "7"}, "D", "2", {"", "", "", "F"}, "", "7"},
        CasoSucesso{"Simplificado", {.tipo = 2, .numcad = "9911000001"}, "S", "1", {"", "", "", ""}, "", ""}),
    [](const testing::TestParamInfo<CasoSucesso>& i) { return std::string(i.param.caso); });

TEST_F(DialogTest, SimplifiedLocksTheSingleEstablishment)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    d->rbSimplificado->click();
    EXPECT_TRUE(d->rbUnico->isChecked());
    EXPECT_FALSE(d->V012->isEnabled());
    EXPECT_FALSE(d->V012A->isEnabled());
    EXPECT_EQ(d->tipoEstabelecimento(), "1");

    // Another establishment type is turned back to "01 - Único".
    d->V012->setEnabled(true);
    prompter.clear();
    d->rbComTerceirizacao->setChecked(true);
    EXPECT_EQ(textos(), (std::vector<std::string>{"TIPO DE ESTABELECIMENTO INVÁLIDO PARA O TIPO DE INFORMANTE!!!"}));
    EXPECT_TRUE(d->rbUnico->isChecked());
    EXPECT_EQ(d->tipoEstabelecimento(), "1");
    EXPECT_TRUE(d->Tipo_Form->isAncestorOf(QApplication::focusWidget()));
}

struct CasoCaixas {
    const char* caso;
    int tipo;
    int estab;
    std::array<bool, 4> habilitadas;
    bool marcadaD;
    bool total;
    bool ordem;
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoCaixas& c, std::ostream* os) { *os << c.caso; }

class OutsourcingBoxesTest : public DialogTest, public testing::WithParamInterface<CasoCaixas> {};

TEST_P(OutsourcingBoxesTest, OpenOnlyWhereTheFormTypeAllows)
{
    const CasoCaixas& c = GetParam();
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    tipo(*d, c.tipo)->click();
    estab(*d, c.estab)->click();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(d->V013[i]->isEnabled(), c.habilitadas[i]) << i;
    EXPECT_EQ(d->V013[3]->isChecked(), c.marcadaD);
    EXPECT_EQ(d->V012A->isEnabled(), c.total);
    EXPECT_EQ(d->V015->isEnabled(), c.ordem);
    EXPECT_EQ(d->V012A->palette().color(QPalette::Base) == QColor(Qt::white), c.total);
}

INSTANTIATE_TEST_SUITE_P(Types, OutsourcingBoxesTest,
                         testing::Values(CasoCaixas{"H01", 0, 0, {false, false, false, false}, false, false, false},
                                         CasoCaixas{"H02", 0, 1, {false, false, false, false}, false, false, true},
                                         CasoCaixas{"H03", 0, 2, {true, true, true, true}, false, true, false},
                                         CasoCaixas{"D01", 1, 0, {false, false, false, false}, false, false, false},
                                         CasoCaixas{"D02", 1, 1, {false, false, false, false}, false, false, true},
                                         CasoCaixas{"D03", 1, 2, {false, false, false, false}, true, true, false}),
                         [](const testing::TestParamInfo<CasoCaixas>& i) { return std::string(i.param.caso); });

TEST_F(DialogTest, ChangingTheAnswersAboveClearsTheOnesBelow)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    preenche(*d, {.tipo = 0, .estab = 2, .total = "3", .marcas = {0, 3}});
    ASSERT_TRUE(d->V013[0]->isChecked());
    ASSERT_TRUE(d->V028->hasAcceptableInput());

    // Another establishment type: boxes unticked, totals and numbers cleared.
    d->rbUnico->click();
    for (QCheckBox* cb : d->V013)
        EXPECT_FALSE(cb->isChecked());
    EXPECT_EQ(d->flagTerceirizacao(0), "F");
    EXPECT_EQ(d->flagTerceirizacao(3), "F");
    EXPECT_EQ(d->V012A->text(), QString());
    EXPECT_EQ(d->NUMCAD->text(), QString());
    EXPECT_FALSE(d->V028->hasAcceptableInput());
    EXPECT_TRUE(dados->tbl0104().isNull("V012A"));

    // Another form type: the same, and the establishment type goes too.
    const std::vector<int> tipos = {1, 2, 0};
    for (int t : tipos) {
        d->NUMCAD->setText(QStringLiteral("0211000001"));
        d->V028->setText(cnpjValido);
        tipo(*d, t)->click();
        EXPECT_EQ(d->NUMCAD->text(), QString()) << t;
        EXPECT_EQ(d->textoCNPJ(), QStringLiteral("  .   .   /    -  ")) << t;
        EXPECT_EQ(d->rbUnico->isChecked(), t == 2) << t;
    }
}

struct CasoNumCad {
    const char* caso;
    const char* texto;
    const char* mensagem; // "" none
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoNumCad& c, std::ostream* os) { *os << c.caso; }

class NumCadLeaveTest : public DialogTest, public testing::WithParamInterface<CasoNumCad> {};

TEST_P(NumCadLeaveTest, LeavingTheBoxChecksUnitAndPrefix)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    d->rbHospitalar->click();
    d->rbUnico->click();
    d->NUMCAD->setText(QString::fromUtf8(GetParam().texto));
    prompter.clear();
    sai(d->NUMCAD);
    if (*GetParam().mensagem) {
        EXPECT_EQ(textos(), (std::vector<std::string>{GetParam().mensagem}));
        EXPECT_TRUE(d->Tipo_Form->isAncestorOf(QApplication::focusWidget()));
    } else {
        EXPECT_TRUE(prompter.shown.empty());
        EXPECT_EQ(QApplication::focusWidget(), d->V028);
    }
    // The text stays as typed either way.
    EXPECT_EQ(d->NUMCAD->text(), QString::fromUtf8(GetParam().texto));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumCadLeaveTest,
    testing::Values(CasoNumCad{"Prefixo02UF11", "0211000001", ""}, CasoNumCad{"Prefixo99UF53", "9953000001", ""},
                    CasoNumCad{"Prefixo05UF35", "0535123456", ""},
                    CasoNumCad{"UF19", "0219000001", "NÚMERO DE CADASTRO INVÁLIDO !!!"},
                    CasoNumCad{"UF34", "0234000001", "NÚMERO DE CADASTRO INVÁLIDO !!!"},
                    CasoNumCad{"Prefixo12", "1211000001", "NÚMERO DE CADASTRO INVÁLIDO OU NÃO INFORMADO !!!"},
                    CasoNumCad{"Curto", "0211", "NÚMERO DE CADASTRO INVÁLIDO OU NÃO INFORMADO !!!"},
                    CasoNumCad{"Vazio", "", "NÚMERO DE CADASTRO INVÁLIDO OU NÃO INFORMADO !!!"},
                    CasoNumCad{"UFNaoNumerica", "02AB000001", "'AB' não é um valor inteiro válido."}),
    [](const testing::TestParamInfo<CasoNumCad>& i) { return std::string(i.param.caso); });

struct CasoTotal {
    const char* caso;
    bool ordem; // V015 instead of V012A
    const char* valor;
    bool pergunta;
    store::PromptButton resposta;
    const char* guardado; // in T_0104 afterwards
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoTotal& c, std::ostream* os) { *os << c.caso; }

class TotalLeaveTest : public DialogTest, public testing::WithParamInterface<CasoTotal> {};

TEST_P(TotalLeaveTest, OverTenAsksForConfirmation)
{
    const CasoTotal& c = GetParam();
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    d->rbHospitalar->click();
    (c.ordem ? d->rbTerceirizado : d->rbComTerceirizacao)->click();
    ui::TDBEdit* box = c.ordem ? d->V015 : d->V012A;
    ASSERT_TRUE(box->isEnabled());
    box->setFocus();
    QTest::keyClicks(box, c.valor);
    prompter.clear();
    prompter.answer(c.resposta);
    sai(box);
    if (c.pergunta) {
        ASSERT_EQ(prompter.shown.size(), 1u);
        const store::Prompt& p = prompter.shown[0];
        EXPECT_EQ(p.caption, std::optional<std::string>("CONFIRMAÇÃO"));
        EXPECT_EQ(p.defaultButton, store::PromptButton::No);
        EXPECT_EQ(p.text, c.ordem ? "CONFIRMA O VALOR INFORMADO \r\nPARA O NÚMERO DE ORDEM DOS TERCEIRIZADOS ?"
                                  : "CONFIRMA O VALOR INFORMADO \r\nPARA O TOTAL DE TERCEIRIZAÇÕES ?");
        EXPECT_TRUE(d->Tipo_Form->isAncestorOf(QApplication::focusWidget()));
    } else {
        EXPECT_TRUE(prompter.shown.empty());
    }
    EXPECT_EQ(dados->tbl0104().asString(c.ordem ? "V015" : "V012A"), c.guardado);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.guardado));
}

INSTANTIATE_TEST_SUITE_P(Values, TotalLeaveTest,
                         testing::Values(CasoTotal{"TotalDez", false, "10", false, store::PromptButton::No, "10"},
                                         CasoTotal{"TotalOnzeSim", false, "11", true, store::PromptButton::Yes, "11"},
                                         CasoTotal{"TotalOnzeNao", false, "11", true, store::PromptButton::No, ""},
                                         CasoTotal{"OrdemOnzeNao", true, "11", true, store::PromptButton::No, ""},
                                         CasoTotal{"OrdemCemSim", true, "100", true, store::PromptButton::Yes, "100"}),
                         [](const testing::TestParamInfo<CasoTotal>& i) { return std::string(i.param.caso); });

TEST_F(DialogTest, TotalRefusedOverTenThenOkFailsOnTheTotal)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    preenche(*d, {.tipo = 0, .estab = 2, .marcas = {1}});
    d->V012A->setFocus();
    QTest::keyClicks(d->V012A, "11");
    prompter.answer(store::PromptButton::No);
    sai(d->V012A);
    prompter.clear();
    d->btnOk->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"TOTAL DE TERCEIRIZAÇOES É OBRIGATÓRIO !!!"}));
    EXPECT_TRUE(dados->tblCad().isEmpty());
}

struct CasoCNPJ {
    const char* caso;
    const char* digitado; // typed into the masked box
    const char* mensagem;
    const char* foco; // "V028" stays, "Tipo_Form", or "" (moves on)
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoCNPJ& c, std::ostream* os) { *os << c.caso; }

class CnpjLeaveTest : public DialogTest, public testing::WithParamInterface<CasoCNPJ> {};

TEST_P(CnpjLeaveTest, LeavingTheBoxChecksTheCnpj)
{
    const CasoCNPJ& c = GetParam();
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    d->rbHospitalar->click();
    d->rbUnico->click();
    d->V028->setFocus();
    d->V028->home(false);
    QTest::keyClicks(d->V028, c.digitado);
    prompter.clear();
    sai(d->V028);
    if (*c.mensagem)
        EXPECT_EQ(textos(), (std::vector<std::string>{c.mensagem}));
    else
        EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    QWidget* foco = QApplication::focusWidget();
    if (std::string(c.foco) == "V028")
        EXPECT_EQ(foco, d->V028);
    else if (std::string(c.foco) == "Tipo_Form")
        EXPECT_TRUE(d->Tipo_Form->isAncestorOf(foco));
    else
        EXPECT_EQ(foco, d->btnOk);
}

INSTANTIATE_TEST_SUITE_P(Values, CnpjLeaveTest,
                         testing::Values(CasoCNPJ{"Valido", "11222333000181", "", ""},
                                         CasoCNPJ{"RaizZero", "00000000000191", "CNPJ INVÁLIDO", "V028"},
                                         CasoCNPJ{"DigitoErrado", "11222333000182", "CNPJ INVÁLIDO", "Tipo_Form"},
                                         CasoCNPJ{"MeioDigitado", "1122",
                                                  "CNPJ incompleto: digite os 14 dígitos ou apague o que foi digitado.",
                                                  "V028"}),
                         [](const testing::TestParamInfo<CasoCNPJ>& i) { return std::string(i.param.caso); });

TEST_F(DialogTest, CnpjDigitsAreTakenWithoutPunctuation)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    preenche(*d, {.tipo = 0, .estab = 0, .cnpj = "04.252.011/0001-10"});
    d->btnOk->click();
    EXPECT_EQ(contexto->SessaoCNPJ, "04252011000110");
}

class CancelTest : public DialogTest, public testing::WithParamInterface<bool> {};

TEST_P(CancelTest, CancelEndsTheProgramWithoutAsking)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    preenche(*d, {.tipo = 0, .estab = 0});
    prompter.clear();
    if (GetParam())
        QTest::keyClick(d, Qt::Key_Escape);
    else
        d->btnCancel->click();
    fechaAdiados();
    EXPECT_EQ(contexto->SessaoTipoForm, "E");
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    EXPECT_FALSE(w->FrmBloco01);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(encerrou, 1);
    Disco disco = relDisco();
    EXPECT_EQ(disco.t(store::TableId::Cad).recordCount(), 0);
    EXPECT_EQ(disco.t(store::TableId::T0511).recordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Esc" : "Botao"; });

TEST_F(DialogTest, Screenshot)
{
    TFrmBloco01* d = abre();
    ASSERT_TRUE(d);
    preenche(*d, {.tipo = 0, .estab = 2, .total = "2", .marcas = {0, 1}});
    QApplication::processEvents();
    EXPECT_TRUE(d->grab().save(QString::fromStdString(capturas() + "/TFrmBloco01.png")));
}

} // namespace
} // namespace orv::test
