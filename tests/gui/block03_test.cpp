// Block 03 over a real questionnaire folder: the create handler's
// adaptations per form type, the two click handlers that enable or erase
// the dependent items, and the specialties picker behind "Ver Tipos" —
// its lists, its limit and where its codes land.
#include "testing/forms_test_fixture.h"
#include "testing/shell_fixture.h"

#include "app/frm_principal.h"

#include "entry/forms/block03.h"
#include "entry/picker.h"
#include "entry/picker_codes.h"
#include "ui/db_check_box.h"
#include "ui/db_edit.h"
#include "ui/db_radio_group.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>

namespace {

using orv::entry::TFrmBloco03;
using orv::entry::TfrmTiposEspecialidades;
using orv::store::PromptIcon;
using orv::store::TableId;
using orv::ui::TDBCheckBox;
using orv::ui::TDBEdit;
using orv::ui::TDBRadioGroup;

const char* const kCaixas[] = {"V036A", "V036B", "V036C", "V036D", "V036E",
                               "V036F", "V036G", "V036H", "V036I", "V036J"};

std::string capturas()
{
    std::string d = std::string(ORV_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(d);
    return d;
}

// What the test saw of one showing of the picker.
struct Picker {
    bool shown = false;
    int limite = -1;
    QStringList linhas;
    bool todasDesmarcadas = true;
    bool ficouAberto = false; // still open after the scripted steps
    QStringList marcadasAoFicar;
};

// Ticks or unticks the line of a code with the space bar, as the clerk does.
void alterna(TfrmTiposEspecialidades& p, const char* codigo)
{
    QListWidget* lista = p.CheckListBoxEspecialidades;
    for (int i = 0; i < lista->count(); ++i) {
        if (!lista->item(i)->text().startsWith(QString::fromLatin1(codigo) + QLatin1String(" - ")))
            continue;
        lista->setCurrentRow(i);
        QTest::keyClick(lista, Qt::Key_Space);
        return;
    }
    ADD_FAILURE() << "no line for " << codigo;
}

QStringList marcadas(const TfrmTiposEspecialidades& p)
{
    QStringList r;
    for (int i = 0; i < p.CheckListBoxEspecialidades->count(); ++i)
        if (p.CheckListBoxEspecialidades->item(i)->checkState() == Qt::Checked)
            r << p.CheckListBoxEspecialidades->item(i)->text().left(3);
    return r;
}

void confirma(TfrmTiposEspecialidades& p) { QTest::mouseClick(p.SpeedButtonConfirmar, Qt::LeftButton); }

struct Block03 : orv::test::ShellTest {
    std::unique_ptr<TFrmBloco03> form;

    void SetUp() override
    {
        ShellTest::SetUp();
        gravaQuestionario("H");
        setFormType("H");
    }

    void TearDown() override
    {
        form.reset();
        ShellTest::TearDown();
    }

    orv::paradox::Table& table(TableId id) { return dados->table(id); }

    // The session's form type, which the field checks consult too.
    void setFormType(const std::string& tipo) { contexto->SessaoTipoForm = tipo; }

    // Stores values and posts, as a previous session would have.
    void stored(TableId id, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        orv::paradox::Table& t = table(id);
        ASSERT_TRUE(t.edit());
        for (const auto& [f, v] : values)
            ASSERT_TRUE(t.setString(f, v)) << f;
        ASSERT_TRUE(t.post());
    }

    // As the main window opens the block: create, bind, hand over the form
    // type, and back to the event loop.
    void abre(const std::string& tipo)
    {
        setFormType(tipo);
        form = std::make_unique<TFrmBloco03>(*contexto);
        form->resize(1000, 700);
        form->bindTables(*dados);
        form->tipoForm = tipo;
        form->show();
        QCoreApplication::processEvents();
    }

    template <class T = QWidget>
    T* ctl(const char* name)
    {
        auto* w = qobject_cast<T*>(form->control(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QString caixa(const char* campo) { return ctl<TDBEdit>(campo)->text(); }
    std::string campo(const char* f) { return table(TableId::T0104).asString(f); }

    // Presses "Ver Tipos" and runs `passos` on the picker once it shows; a
    // picker that the steps leave open is then cancelled.
    Picker verTipos(const std::function<void(TfrmTiposEspecialidades&)>& passos)
    {
        Picker r;
        QTimer::singleShot(0, [&] {
            auto* p = qobject_cast<TfrmTiposEspecialidades*>(QApplication::activeModalWidget());
            if (!p)
                return;
            r.shown = true;
            r.limite = p->limite;
            for (int i = 0; i < p->CheckListBoxEspecialidades->count(); ++i) {
                r.linhas << p->CheckListBoxEspecialidades->item(i)->text();
                if (p->CheckListBoxEspecialidades->item(i)->checkState() != Qt::Unchecked)
                    r.todasDesmarcadas = false;
            }
            passos(*p);
            if (p->isVisible()) {
                r.ficouAberto = true;
                r.marcadasAoFicar = marcadas(*p);
                p->reject();
            }
        });
        QTest::mouseClick(ctl<QPushButton>("btnTipo"), Qt::LeftButton);
        // No picker: the timer still has to go before the next test.
        QCoreApplication::processEvents();
        return r;
    }

    // The record as the files hold it: the tables closed and opened again.
    void reabre()
    {
        form->unbindTables();
        dados->close();
        ASSERT_TRUE(dados->open(pasta));
    }
};

// ---- The code lists -------------------------------------------------------

struct ListCase {
    const char* name;
    const char* tipo;
    int count;
    int first;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

struct CodeLists : Block03, ::testing::WithParamInterface<ListCase> {};

TEST_P(CodeLists, PickerOffersTheFormTypesConsecutiveCodesUnticked)
{
    const ListCase& c = GetParam();
    abre(c.tipo);
    const Picker p = verTipos([](TfrmTiposEspecialidades&) {});
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.limite, 10);
    EXPECT_TRUE(p.todasDesmarcadas);
    ASSERT_EQ(p.linhas.size(), c.count);
    const std::regex linha(R"(^(\d{3}) - \S.*$)");
    for (int i = 0; i < p.linhas.size(); ++i) {
        std::smatch m;
        const std::string texto = p.linhas[i].toStdString();
        ASSERT_TRUE(std::regex_match(texto, m, linha)) << texto;
        EXPECT_EQ(std::stoi(m[1]), c.first + i) << texto;
    }
}

TEST_P(CodeLists, EveryCodeOfTheListPassesTheFieldCheckOfItsFormType)
{
    const ListCase& c = GetParam();
    setFormType(c.tipo);
    orv::paradox::Table& t = table(TableId::T0104);
    ASSERT_TRUE(t.edit());
    for (const std::string& l : orv::entry::codigosEspecialidades(c.tipo))
        EXPECT_TRUE(t.setString("V036C", l.substr(0, 3))) << l;
    // The neighbours just outside the list are refused.
    const std::string antes = std::to_string(c.first - 1), depois = std::to_string(c.first + c.count);
    EXPECT_FALSE(t.setString("V036C", antes));
    EXPECT_FALSE(t.setString("V036C", depois));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, "CÓDIGO INVÁLIDO PARA ESTE TIPO DE FORMULÁRIO !!!");
}

INSTANTIATE_TEST_SUITE_P(FormTypes, CodeLists,
                         ::testing::Values(ListCase{"Hospitalar", "H", 42, 100}, ListCase{"Diagnose", "D", 24, 200},
                                           ListCase{"Simplificado", "S", 17, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    const char* tipo;
    int index;
    const char* text;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

struct CodeLines : ::testing::TestWithParam<LineCase> {};

TEST_P(CodeLines, LineReadsExactly)
{
    const LineCase& c = GetParam();
    const auto& lista = orv::entry::codigosEspecialidades(c.tipo);
    ASSERT_LT(static_cast<std::size_t>(c.index), lista.size());
    EXPECT_EQ(lista[static_cast<std::size_t>(c.index)], c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodeLines,
    ::testing::Values(
        LineCase{"H100", "H", 0, "100 - Alergia / Imunologia"},
        LineCase{"H109", "H", 9, "109 - Doenças Sexualmente Transmissíveis/Aids"},
        LineCase{"H141", "H", 41, "141 - Atendimento por Médico de Família (PSF - Programa de Saúde da Família)"},
        LineCase{"D200TwoBlanks", "D", 0,
                 "200 - Análises Clínicas (Baciloscopia, Microbiologia, Bioquímica, Parasitologia, Urina,  "
                 "Imunologia, Hematologia e Biologia Molecular)"},
        LineCase{"D219", "D", 19, "219 - Densitometria Óssea"}, LineCase{"D223", "D", 23, "223 - Videolaparoscopia"},
        LineCase{"S303", "S", 3,
                 "303 - Atendimento Básico por Agente de Saúde (PACS- Programa de atendimento por Agente "
                 "Comunitário de Saúde)"},
        LineCase{"S311", "S", 11, "311 - Controle de Zoonozes/ Vacinação Animal (Raiva)"},
        LineCase{"S316", "S", 16, "316 - Vigilância Sanitária"},
        // Any other value gets the simplified list.
        LineCase{"OtherTypeGetsSimplified", "X", 0, "300 - Atenção ao Parto por Parteiras (Casa de Parto)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Ver Tipos ---------------------------------------------------------------

TEST_F(Block03, SevenEmptyBoxesAllowSevenTicksAndCodesFillTheNextBoxes)
{
    stored(TableId::T0104, {{"V036A", "100"}, {"V036B", "101"}, {"V036C", "102"}});
    abre("H");
    const Picker p = verTipos([](TfrmTiposEspecialidades& d) {
        for (const char* c : {"103", "117", "131"})
            alterna(d, c);
        confirma(d);
    });
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.limite, 7);
    EXPECT_FALSE(p.ficouAberto);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(campo("V036D"), "103");
    EXPECT_EQ(campo("V036E"), "117");
    EXPECT_EQ(campo("V036F"), "131");
    EXPECT_TRUE(table(TableId::T0104).isNull("V036G"));
    EXPECT_EQ(caixa("V036D"), QStringLiteral("103"));
    EXPECT_EQ(caixa("V036F"), QStringLiteral("131"));
    // In the edit buffer; posted when the clerk leaves the block.
    EXPECT_EQ(table(TableId::T0104).state(), orv::paradox::State::Edit);
}

TEST_F(Block03, AsManyTicksAsEmptyBoxesFillThemAll)
{
    stored(TableId::T0104, {{"V036A", "100"}, {"V036B", "101"}, {"V036C", "102"}});
    abre("H");
    const char* const codigos[] = {"110", "111", "112", "113", "114", "115", "116"};
    const Picker p = verTipos([&](TfrmTiposEspecialidades& d) {
        for (const char* c : codigos)
            alterna(d, c);
        confirma(d);
    });
    EXPECT_FALSE(p.ficouAberto);
    EXPECT_TRUE(prompter.shown.empty());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(campo(kCaixas[3 + i]), codigos[i]) << kCaixas[3 + i];
}

TEST_F(Block03, CodesTakeTheFirstEmptyBoxesInOrderSkippingFilledOnes)
{
    setFormType("D");
    stored(TableId::T0104, {{"V036A", "200"}, {"V036C", "201"}, {"V036D", "202"}});
    abre("D");
    const Picker p = verTipos([](TfrmTiposEspecialidades& d) {
        // Ticked out of list order; the codes still go in list order.
        alterna(d, "223");
        alterna(d, "203");
        alterna(d, "219");
        confirma(d);
    });
    EXPECT_EQ(p.limite, 7);
    EXPECT_EQ(campo("V036A"), "200");
    EXPECT_EQ(campo("V036B"), "203");
    EXPECT_EQ(campo("V036C"), "201");
    EXPECT_EQ(campo("V036D"), "202");
    EXPECT_EQ(campo("V036E"), "219");
    EXPECT_EQ(campo("V036F"), "223");
    EXPECT_TRUE(table(TableId::T0104).isNull("V036G"));
}

TEST_F(Block03, MoreTicksThanEmptyBoxesWarnAndKeepThePickerOpenWritingNothing)
{
    setFormType("S");
    stored(TableId::T0104, {{"V036A", "300"},
                            {"V036B", "301"},
                            {"V036C", "302"},
                            {"V036D", "303"},
                            {"V036E", "304"},
                            {"V036F", "305"},
                            {"V036G", "306"},
                            {"V036H", "307"},
                            {"V036J", "309"}});
    abre("S");
    bool avisouDeNovo = false;
    const Picker p = verTipos([&](TfrmTiposEspecialidades& d) {
        alterna(d, "312");
        alterna(d, "313");
        confirma(d);
        EXPECT_TRUE(d.isVisible());
        // A second try gives the same warning.
        confirma(d);
        avisouDeNovo = prompter.shown.size() == 2;
    });
    EXPECT_EQ(p.limite, 1);
    EXPECT_TRUE(p.ficouAberto);
    EXPECT_EQ(p.marcadasAoFicar, (QStringList{"312", "313"}));
    EXPECT_TRUE(avisouDeNovo);
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown[0].caption, std::optional<std::string>("ZOLT - ORV 2005"));
    EXPECT_EQ(prompter.shown[0].text, "Permitida somente a seleção de 1 Especialidade(s).");
    EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Warning);
    EXPECT_TRUE(table(TableId::T0104).isNull("V036I"));
    EXPECT_TRUE(caixa("V036I").isEmpty());
}

TEST_F(Block03, UntickingDownToTheLimitAfterTheWarningWritesTheRest)
{
    stored(TableId::T0104, {{"V036A", "100"},
                            {"V036B", "101"},
                            {"V036C", "102"},
                            {"V036D", "103"},
                            {"V036E", "104"},
                            {"V036F", "105"},
                            {"V036G", "106"},
                            {"V036H", "107"}});
    abre("H");
    const Picker p = verTipos([](TfrmTiposEspecialidades& d) {
        for (const char* c : {"120", "121", "122"})
            alterna(d, c);
        confirma(d);
        alterna(d, "121");
        confirma(d);
    });
    EXPECT_FALSE(p.ficouAberto);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Permitida somente a seleção de 2 Especialidade(s).");
    EXPECT_EQ(campo("V036I"), "120");
    EXPECT_EQ(campo("V036J"), "122");
}

TEST_F(Block03, AllTenBoxesFilledShowsTheErrorAndNoPicker)
{
    stored(TableId::T0104, {{"V036A", "100"},
                            {"V036B", "101"},
                            {"V036C", "102"},
                            {"V036D", "103"},
                            {"V036E", "104"},
                            {"V036F", "105"},
                            {"V036G", "106"},
                            {"V036H", "107"},
                            {"V036I", "108"},
                            {"V036J", "109"}});
    abre("H");
    const Picker p = verTipos([](TfrmTiposEspecialidades&) {});
    EXPECT_FALSE(p.shown);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, std::optional<std::string>("ZOLT - ORV 2005"));
    EXPECT_EQ(prompter.shown[0].text, "Todos os Tipos de Especialidades estão preenchidos.");
    EXPECT_EQ(prompter.shown[0].icon, PromptIcon::Error);
}

struct CancelCase {
    const char* name;
    std::function<void(TfrmTiposEspecialidades&)> fecha;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

struct Cancelling : Block03, ::testing::WithParamInterface<CancelCase> {};

TEST_P(Cancelling, TicksAreDroppedAndNothingIsWritten)
{
    abre("H");
    const Picker p = verTipos([&](TfrmTiposEspecialidades& d) {
        alterna(d, "103");
        alterna(d, "104");
        GetParam().fecha(d);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_TRUE(p.shown);
    EXPECT_FALSE(p.ficouAberto);
    EXPECT_TRUE(prompter.shown.empty());
    for (const char* c : kCaixas) {
        EXPECT_TRUE(table(TableId::T0104).isNull(c)) << c;
        EXPECT_TRUE(caixa(c).isEmpty()) << c;
    }
    // Ticks are not remembered: the next showing starts unticked.
    const Picker outra = verTipos([](TfrmTiposEspecialidades&) {});
    EXPECT_TRUE(outra.todasDesmarcadas);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Cancelling,
    ::testing::Values(CancelCase{"CancelButton",
                                 [](TfrmTiposEspecialidades& d) {
                                     QTest::mouseClick(d.SpeedButtonCancelar, Qt::LeftButton);
                                 }},
                      CancelCase{"CloseBox", [](TfrmTiposEspecialidades& d) { d.close(); }},
                      CancelCase{"EscapeKey", [](TfrmTiposEspecialidades& d) { QTest::keyClick(&d, Qt::Key_Escape); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Block03, ConfirmingWithNothingTickedClosesAndWritesNothing)
{
    abre("H");
    const Picker p = verTipos([](TfrmTiposEspecialidades& d) { confirma(d); });
    EXPECT_FALSE(p.ficouAberto);
    EXPECT_TRUE(prompter.shown.empty());
    for (const char* c : kCaixas)
        EXPECT_TRUE(table(TableId::T0104).isNull(c)) << c;
}

TEST_F(Block03, ACodeTypedAndNotYetWrittenIsKeptAndCountedAsFilled)
{
    abre("H");
    TDBEdit* a = ctl<TDBEdit>("V036A");
    forms_test::typeText(a, QStringLiteral("105"));
    ASSERT_TRUE(a->hasPendingEdit());
    const Picker p = verTipos([](TfrmTiposEspecialidades& d) {
        alterna(d, "106");
        confirma(d);
    });
    EXPECT_EQ(p.limite, 9);
    EXPECT_EQ(campo("V036A"), "105");
    EXPECT_EQ(campo("V036B"), "106");
    EXPECT_EQ(caixa("V036A"), QStringLiteral("105"));
}

TEST_F(Block03, ATypedCodeTheFieldCheckRefusesStopsBeforeThePicker)
{
    abre("H");
    TDBEdit* a = ctl<TDBEdit>("V036A");
    forms_test::typeText(a, QStringLiteral("999"));
    const Picker p = verTipos([](TfrmTiposEspecialidades&) {});
    EXPECT_FALSE(p.shown);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "CÓDIGO INVÁLIDO PARA ESTE TIPO DE FORMULÁRIO !!!");
    EXPECT_TRUE(table(TableId::T0104).isNull("V036A"));
}

// ---- The create handler ------------------------------------------------------

struct TypeCase {
    const char* name;
    const char* tipo;
    std::vector<std::pair<const char*, const char*>> categoria; // V035 buttons and values
    bool categoriaHabilitada;
    bool atendimentoHabilitado;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

struct FormTypes : Block03, ::testing::WithParamInterface<TypeCase> {};

TEST_P(FormTypes, CategoryAndCareFollowTheFormType)
{
    const TypeCase& c = GetParam();
    abre(c.tipo);
    auto* categoria = ctl<TDBRadioGroup>("V035");
    ASSERT_EQ(categoria->count(), static_cast<int>(c.categoria.size()));
    for (int i = 0; i < categoria->count(); ++i)
        EXPECT_EQ(categoria->button(i)->text().toStdString(), c.categoria[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(categoria->isEnabled(), c.categoriaHabilitada);
    EXPECT_EQ(ctl("V033")->isEnabled(), c.atendimentoHabilitado);
    if (!c.categoriaHabilitada)
        return;
    // The first button stores its own value.
    categoria->chooseIndex(0);
    EXPECT_EQ(campo("V035"), c.categoria[0].second);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FormTypes,
    ::testing::Values(TypeCase{"Hospitalar",
                               "H",
                               {{"01 - Geral", "1"}, {"02 - Com Especialidades", "2"}, {"03 - Especializado", "3"}},
                               true,
                               true},
                      TypeCase{
                          "Diagnose", "D", {{"02 - Com Especialidades", "2"}, {"03 - Especializado", "3"}}, true, true},
                      TypeCase{"Simplificado",
                               "S",
                               {{"01 - Geral", "1"}, {"02 - Com Especialidades", "2"}, {"03 - Especializado", "3"}},
                               false,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Block03, DiagnosisCategoryStoredAsGeneralShowsNoChoice)
{
    stored(TableId::T0104, {{"V035", "1"}});
    abre("D");
    EXPECT_EQ(ctl<TDBRadioGroup>("V035")->itemIndex(), -1);
    EXPECT_EQ(campo("V035"), "1");
}

// Opened as the block tree opens it, through the main window.
TEST_P(FormTypes, MainWindowOpeningAdaptsTheBlock)
{
    const TypeCase& c = GetParam();
    // The main window takes the form type from the questionnaire.
    gravaQuestionario(c.tipo);
    auto w = std::make_unique<orv::app::TFrmPrincipal>(*contexto);
    w->resize(1100, 760);
    w->show();
    QCoreApplication::processEvents();
    auto* b03 = qobject_cast<TFrmBloco03*>(w->AbreBloco(QStringLiteral("TFrmBloco03")));
    ASSERT_NE(b03, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(b03->tipoForm, c.tipo);
    auto* categoria = qobject_cast<TDBRadioGroup*>(b03->control(QStringLiteral("V035")));
    ASSERT_NE(categoria, nullptr);
    EXPECT_EQ(categoria->count(), static_cast<int>(c.categoria.size()));
    EXPECT_EQ(categoria->isEnabled(), c.categoriaHabilitada);
    // V033 is the block tree's too: its adjustments grey it on more form types.
    w.reset();
}

TEST_F(Block03, FormTypeHandedOverBeforeBindingAdaptsAtOnce)
{
    setFormType("D");
    form = std::make_unique<TFrmBloco03>(*contexto);
    form->tipoForm = "D";
    form->bindTables(*dados);
    EXPECT_EQ(ctl<TDBRadioGroup>("V035")->count(), 2);
}

TEST_F(Block03, BindingAgainDoesNotRemoveAnotherButton)
{
    abre("D");
    form->bindTables(*dados);
    QCoreApplication::processEvents();
    auto* categoria = ctl<TDBRadioGroup>("V035");
    ASSERT_EQ(categoria->count(), 2);
    EXPECT_EQ(categoria->button(0)->text(), QStringLiteral("02 - Com Especialidades"));
}

struct ComputerCase {
    const char* name;
    const char* stored; // V031701; "" blank
    bool enabled;       // V031702 on opening
};
void PrintTo(const ComputerCase& c, std::ostream* os) { *os << c.name; }

struct StoredComputers : Block03, ::testing::WithParamInterface<ComputerCase> {};

TEST_P(StoredComputers, ConnectedItemFollowsTheStoredAnswerOnOpening)
{
    const ComputerCase& c = GetParam();
    if (*c.stored)
        stored(TableId::T0104, {{"V031701", c.stored}});
    abre("H");
    EXPECT_EQ(ctl("V031702")->isEnabled(), c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Answers, StoredComputers,
                         ::testing::Values(ComputerCase{"Yes", "1", true}, ComputerCase{"No", "2", false},
                                           ComputerCase{"Blank", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The click handlers ------------------------------------------------------

TEST_F(Block03, AnsweringNoToComputersErasesAndGreysInternetAndPostsIt)
{
    stored(TableId::T0104, {{"V031701", "1"}, {"V031702", "1"}});
    abre("H");
    auto* computador = ctl<TDBRadioGroup>("V031701");
    auto* ligado = ctl<TDBRadioGroup>("V031702");
    ASSERT_TRUE(ligado->isEnabled());
    ASSERT_EQ(ligado->itemIndex(), 0);

    computador->chooseIndex(1);
    EXPECT_FALSE(ligado->isEnabled());
    EXPECT_EQ(ligado->itemIndex(), -1);
    EXPECT_TRUE(table(TableId::T0104).isNull("V031702"));
    EXPECT_EQ(campo("V031701"), "2");
    // Back in edit state, the choice itself waits for the post.
    EXPECT_EQ(table(TableId::T0104).state(), orv::paradox::State::Edit);

    computador->chooseIndex(0);
    EXPECT_TRUE(ligado->isEnabled());
    EXPECT_EQ(ligado->itemIndex(), -1);

    computador->chooseIndex(1);
    reabre();
    // The erasure was posted; the unposted answer was not.
    EXPECT_TRUE(table(TableId::T0104).isNull("V031702"));
    EXPECT_EQ(campo("V031701"), "1");
}

TEST_F(Block03, ManagerOfOwnPlanIsGreyUntilOwnPlanIsTicked)
{
    abre("H");
    auto* proprio = ctl<TDBCheckBox>("V030901");
    auto* gerente = ctl<TDBRadioGroup>("V0310");
    EXPECT_FALSE(gerente->isEnabled());
    proprio->click();
    EXPECT_EQ(proprio->checkState(), Qt::Checked);
    EXPECT_TRUE(gerente->isEnabled());
    EXPECT_EQ(gerente->itemIndex(), -1);
    EXPECT_EQ(campo("V030901"), "T");
}

TEST_F(Block03, StoredOwnPlanEnablesTheManagerOnOpening)
{
    stored(TableId::T0104, {{"V030901", "T"}, {"V0310", "2"}});
    abre("H");
    EXPECT_TRUE(ctl("V0310")->isEnabled());
    EXPECT_EQ(ctl<TDBRadioGroup>("V0310")->itemIndex(), 1);
}

TEST_F(Block03, UntickingOwnPlanErasesTheManagerPostsAndGreysIt)
{
    stored(TableId::T0104, {{"V030901", "T"}, {"V0310", "3"}});
    abre("H");
    auto* proprio = ctl<TDBCheckBox>("V030901");
    auto* gerente = ctl<TDBRadioGroup>("V0310");
    proprio->click();
    EXPECT_EQ(proprio->checkState(), Qt::Unchecked);
    EXPECT_FALSE(gerente->isEnabled());
    EXPECT_EQ(gerente->itemIndex(), -1);
    EXPECT_TRUE(table(TableId::T0104).isNull("V0310"));
    EXPECT_EQ(table(TableId::T0104).state(), orv::paradox::State::Edit);

    // Ticking again offers the group with no choice.
    proprio->click();
    EXPECT_TRUE(gerente->isEnabled());
    EXPECT_EQ(gerente->itemIndex(), -1);

    proprio->click();
    reabre();
    EXPECT_TRUE(table(TableId::T0104).isNull("V0310"));
    EXPECT_EQ(campo("V030901"), "F");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(Block03, ThePickerIsWorkedFromTheKeyboard)
{
    abre("H");
    const Picker p = verTipos([](TfrmTiposEspecialidades& d) {
        QListWidget* lista = d.CheckListBoxEspecialidades;
        // The list holds the dialog's focus from the start.
        EXPECT_EQ(d.focusWidget(), lista);
        // Arrows to "103 - Cirurgia Geral", Space ticks it, Enter confirms.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(lista, Qt::Key_Space);
        QTest::keyClick(lista, Qt::Key_Return);
    });
    ASSERT_TRUE(p.shown);
    EXPECT_FALSE(p.ficouAberto);
    EXPECT_EQ(campo("V036A"), "103");
    EXPECT_TRUE(table(TableId::T0104).isNull("V036B"));
}

// ---- The look ----------------------------------------------------------------

TEST_F(Block03, Screenshots)
{
    stored(TableId::T0104, {{"V036A", "100"}, {"V036B", "101"}, {"V030901", "T"}, {"V031701", "1"}});
    abre("H");
    QWidget* conteudo = form->scrollBox1()->widget();
    conteudo->adjustSize();
    EXPECT_TRUE(conteudo->grab().save(QString::fromStdString(capturas() + "/TFrmBloco03.png")));
    const Picker p = verTipos([](TfrmTiposEspecialidades& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Tipos de Especialidades"));
        EXPECT_EQ(d.SpeedButtonConfirmar->toolTip(), QStringLiteral(" Confirmar "));
        EXPECT_EQ(d.SpeedButtonCancelar->toolTip(), QStringLiteral(" Cancelar "));
        alterna(d, "103");
        alterna(d, "117");
        EXPECT_TRUE(d.grab().save(QString::fromStdString(capturas() + "/TfrmTiposEspecialidades.png")));
    });
    EXPECT_TRUE(p.shown);
}

} // namespace
