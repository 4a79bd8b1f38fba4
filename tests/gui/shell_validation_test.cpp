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
using errors::TFrmRelacaoErros;

// What a probe rule saw of the please-wait window while the rules ran.
struct Seen {
    // Stays false when the probe finds no please-wait window on the main window. The next four
    // fields are read inside the same test, so they then keep their defaults.
    bool window = false;
    bool visible = false;
    // Starts below zero because 0 is a real reading: the first rule of a run is expected to see
    // the bar at 0.
    int position = -1;
    int maximum = -1;
    QString line;
    QString waitWindow;
    // Starts as Inactive while the tests expect Browse, so a probe that never reached the table
    // cannot pass for one that found it posted.
    paradox::State state0511 = paradox::State::Inactive;
};

// The probe is handed nothing but a field reader and its arguments, so it reaches the window and
// the tables through these two pointers. Neither owns anything. SetUp() and make() fill them, and
// TearDown() empties them before the objects they point at are destroyed.
TFrmPrincipal* currentMainWindow = nullptr;
store::TDataModuleORV* currentData = nullptr;
// One entry for each probe evaluated, in the order the rules ran, so its size tells how many rules
// ran. SetUp() empties it, but a second run inside one test adds to what the first left.
std::vector<Seen> seenOnes;

// "@Sonda(1)" fires, "@Sonda(0)" does not; both note what was on screen.
bool probe(const check::FieldReader&, const std::vector<std::string>& args)
{
    Seen v;
    // The please-wait window is tested for as well as the main window, because it exists during a
    // run and is gone again afterwards.
    if (currentMainWindow && currentMainWindow->FrmAguarde) {
        errors::TFrmAguarde* a = currentMainWindow->FrmAguarde;
        v.window = true;
        v.visible = a->isVisible();
        v.position = a->ProgressBar1->value();
        v.maximum = a->ProgressBar1->maximum();
        v.line = a->Label1->text();
        v.waitWindow = a->Label3->text();
    }
    // The table's state is noted at the moment the rule runs. Asked for after the run, it could
    // not tell a posting before the rules from one after them.
    if (currentData)
        v.state0511 = currentData->tbl0511().state();
    seenOnes.push_back(v);
    // The arguments arrive as text: "@Sonda(1)" gives args[0] == "1" and fires, while "0", other
    // text or an empty list does not.
    return !args.empty() && args[0] == "1";
}

// Must stay above the rule sets below. Those are built from it during static initialisation, which
// within one source file follows the order of the definitions, so placed after them it would still
// be unbuilt when they read it.
const std::vector<check::Predicate> probes = {
    {"Sonda", probe, [](const std::vector<std::string>&) { return std::vector<std::string>{}; }}};

// Small rule sets in place of the program's, each rule one probe.
check::RuleSet ruleSet(std::string_view name, std::vector<check::Rule> rules)
{
    // The name comes in as a view; the callers pass string literals, which live as long as the
    // program.
    return check::RuleSet{name, std::move(rules), {}, probes};
}

// The rules stand out of text order: the block 05 message fires before the block 03 one, so a list
// that was not sorted would show. The third rule runs without firing, which makes three progress
// steps but two messages.
const check::RuleSet testS = ruleSet("CriticaS", {{1, "Bloco05 Erro: 302 - S", "@Sonda(1)"},
                                                  {2, "Bloco03 Erro: 301 - S", "@Sonda(1)"},
                                                  {3, "Bloco04 Erro: 310 - S", "@Sonda(0)"}});
const check::RuleSet testD = ruleSet("CriticaD", {{1, "Bloco12 Erro: 201 - D", "@Sonda(1)"}});
// Two rules, one of them silent. Its "Bloco09IN" message sorts after the "Bloco07" of the second
// half although it fires first, so the sorted hospital list differs from the two halves simply
// joined.
const check::RuleSet testH1 =
    ruleSet("CriticaH1", {{1, "Bloco09IN Erro: 101 - H1", "@Sonda(1)"}, {2, "Bloco02 Erro: 102 - H1", "@Sonda(0)"}});
const check::RuleSet testH2 = ruleSet("CriticaH2", {{1, "Bloco07 Erro: 201 - H2", "@Sonda(1)"}});
// The same name and message as the first rule of testS, with an argument that does not fire: one
// rule runs and nothing is found.
const check::RuleSet cleanS = ruleSet("CriticaS", {{1, "Bloco05 Erro: 302 - S", "@Sonda(0)"}});
// A rule that fires on what a block form's box holds in the table.
const check::RuleSet typedS = ruleSet("CriticaS", {{1, "Bloco08 Erro: 801 - V0801 = 7", "V0801 = '7'"}});

// Puts a main window and a separate error list over the fixture's tables. Both pointers are null
// until make() is called, so a test calls it before anything else.
class ValidationTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base goes first, because `data`, read two lines below, belongs to it.
        ShellTest::SetUp();
        seenOnes.clear();
        currentData = data.get();
    }
    void TearDown() override
    {
        // Emptied before anything is destroyed, so the probe can never follow a pointer to a
        // window or data module that is gone.
        currentMainWindow = nullptr;
        currentData = nullptr;
        // The window goes before the error list, whose raw pointer it was given in make(). The
        // base comes last, since the list was built on its prompter and the window on its context.
        w.reset();
        errors.reset();
        ShellTest::TearDown();
    }

    // Takes the rule sets by pointer, so what `sets` points at must outlive the run; the constants
    // above do. Passing {} names no set, which is how the tests further down run the program's
    // own.
    void make(const std::string& type, check::RuleSets sets)
    {
        saveQuestionnaire(type);
        errors = std::make_unique<TFrmRelacaoErros>(prompter, folder);
        w = std::make_unique<TFrmPrincipal>(*context);
        w->setErrorList(errors.get());
        w->ruleSets = sets;
        w->show();
        // From here on the probe can see the window.
        currentMainWindow = w.get();
    }

    // Reads the rows from the list widget and not from errors->list(), so a message that was added
    // but never brought to the screen does not count.
    QStringList lines() const
    {
        QStringList r;
        for (int i = 0; i < errors->ListBoxRelacaoErros->count(); ++i)
            r << errors->ListBoxRelacaoErros->item(i)->text();
        return r;
    }

    // Reads the copy back from the data folder. A failed read is recorded as a test failure but
    // does not stop the test; the caller then compares whatever was read.
    std::vector<std::string> copyOnDisk() const
    {
        std::vector<std::string> c;
        paradox::Status s = check::readPrintableCopy(folder, c);
        EXPECT_TRUE(s.isOk()) << s.message();
        return c;
    }

    // Builds a minimal block form with one data-bound box for `field` and makes it the active
    // block, so that a test can type into it without going through the program's own forms.
    ui::TDBEdit* openBlock(const QString& field)
    {
        // Created without a parent, then handed to the block area by addSubWindow(). The data
        // source, the layout and the box hang from the form, so they go with it and the returned
        // pointer is good while the form lives.
        auto* form = new QWidget;
        auto* font = new ui::TDataSource(*context, QStringLiteral("Dtstbl0511"), form);
        auto* layout = new QVBoxLayout(form);
        auto* e = new ui::TDBEdit(form);
        e->setObjectName(field);
        e->setDataField(field);
        e->setDataSource(font);
        layout->addWidget(e);
        font->setDataSet(&data->tbl0511());
        QMdiSubWindow* sub = w->blockArea->addSubWindow(form);
        sub->show();
        // Activated explicitly, because the zero guard and the posting work on the open block; the
        // test must not depend on which window the desktop happens to activate.
        w->blockArea->setActiveSubWindow(sub);
        return e;
    }

    // Declared before the window so that, even without TearDown(), the reverse order of
    // destruction would take the window first.
    std::unique_ptr<TFrmRelacaoErros> errors;
    std::unique_ptr<TFrmPrincipal> w;
};

// One run for a form type. `messages` is held against three places: the rows on screen, the copy
// on disk and the copy in memory.
struct TypeCase {
    const char* caseName;
    const char* type;
    std::vector<std::string> messages; // the sorted list afterwards
    int rules;                         // rules that ran, one progress step each
};
// The case by its name in listings and failure reports.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.caseName; }

class FormTypeRunTest : public ValidationTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(FormTypeRunTest, RunsTheRuleSetOfTheFormTypeAndShowsTheList)
{
    const TypeCase& c = GetParam();
    // All four sets are passed whatever the type. Each message ends in the name of its set, so a
    // run that picked the wrong one gives itself away in the list.
    make(c.type, {&testS, &testD, &testH1, &testH2});
    // What an earlier run left is cleared first.
    errors->list().add("Bloco02 Erro: 000 - de uma execução anterior");
    errors->refresh();

    // Runs the whole check before returning, so everything the probes noted is complete on the
    // next line.
    w->SBValidaInformacoesClick();

    // Fatal on a mismatch, because the loop below indexes seenOnes up to c.rules.
    ASSERT_EQ(static_cast<int>(seenOnes.size()), c.rules);
    for (int i = 0; i < c.rules; ++i) {
        const Seen& v = seenOnes[static_cast<std::size_t>(i)];
        EXPECT_TRUE(v.window && v.visible) << i;
        // The bar moves after a rule and not before it, so rule i sees i. In the hospital case the
        // count goes on across the halves: the two rules of H1 see 0 and 1, and the one of H2 sees
        // 2.
        EXPECT_EQ(v.position, i) << "one step per rule";
        // The maximum does not follow the number of rules: it is the same here for sets of one
        // rule and of three.
        EXPECT_EQ(v.maximum, 270);
        EXPECT_EQ(v.line, QStringLiteral("Verificando dados do Estabelecimento..."));
        EXPECT_EQ(v.waitWindow, QStringLiteral("Aguarde por favor"));
    }
    EXPECT_FALSE(w->FrmAguarde) << "the please-wait window lives for one run";

    QStringList expectedList;
    for (const std::string& m : c.messages)
        expectedList << QString::fromStdString(m);
    EXPECT_EQ(lines(), expectedList);
    EXPECT_EQ(copyOnDisk(), c.messages);
    // copy() is the list's own record of the printable copy, which has to agree with the file just
    // read.
    EXPECT_EQ(errors->copy(), c.messages);
    EXPECT_TRUE(errors->isVisible());
    EXPECT_TRUE(errors->isMaximized());
    // The index after << is evaluated only when the expectation fails, which means there is at
    // least one box to quote.
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
}

// `rules` counts the silent ones too: "S" runs 3 rules for 2 messages, and "H" runs 2 + 1 rules
// for 2 messages. The case name becomes part of the test name, where the test library accepts
// letters, digits and underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Types, FormTypeRunTest,
    testing::Values(TypeCase{"Simplificado", "S", {"Bloco03 Erro: 301 - S", "Bloco05 Erro: 302 - S"}, 3},
                    TypeCase{"Diagnose", "D", {"Bloco12 Erro: 201 - D"}, 1},
                    // Both halves run from the main window, and the list holds the two.
                    TypeCase{"Hospitalar", "H", {"Bloco07 Erro: 201 - H2", "Bloco09IN Erro: 101 - H1"}, 3}),
    [](const testing::TestParamInfo<TypeCase>& i) { return std::string(i.param.caseName); });

TEST_F(ValidationTest, CleanRunShowsNoBoxHidesAnOpenListAndSaysSoInTheStatusBar)
{
    // The first run has to find errors, so that there is an open list for the second one to hide.
    make("S", {&testS, &testD, &testH1, &testH2});
    w->SBValidaInformacoesClick();
    ASSERT_TRUE(errors->isVisible());
    // Counts messages and not rules: the third rule of testS ran as well but found nothing.
    EXPECT_EQ(w->outcome(), QStringLiteral("Validação concluída: 2 erros"));

    // Only the set for "S" is exchanged. The others still hold rules that fire, so running one of
    // them by mistake would spoil the empty list.
    w->ruleSets = {&cleanS, &testD, &testH1, &testH2};
    w->SBValidaInformacoesClick();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(errors->isVisible());
    EXPECT_EQ(errors->ListBoxRelacaoErros->count(), 0);
    // A clean run still writes the copy, replacing the two messages of the first run with none. A
    // run stopped by the operation gate, tested further down, leaves the file alone.
    EXPECT_TRUE(copyOnDisk().empty());
    EXPECT_EQ(w->outcome(), QStringLiteral("Validação concluída: sem erros"));
}

TEST_F(ValidationTest, CleanFirstRunKeepsTheListHidden)
{
    make("S", {&cleanS, &testD, &testH1, &testH2});
    w->SBValidaInformacoesClick();
    // Shows that a rule did run; otherwise a hidden list could simply mean that the check never
    // started.
    EXPECT_EQ(seenOnes.size(), 1u);
    EXPECT_FALSE(errors->isVisible());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ValidationTest, ZeroInTheOpenBlockStopsTheRun)
{
    make("S", {&testS, &testD, &testH1, &testH2});
    // Left there to show that a stopped run does not clear the list, as a run that goes ahead
    // does.
    errors->list().add("Bloco02 Erro: 000 - de uma execução anterior");
    errors->refresh();
    ui::TDBEdit* box = openBlock(QStringLiteral("V0801"));
    // Two digits, so a guard that compared the text with a single "0" would let it through.
    box->setText(QStringLiteral("00"));

    w->SBValidaInformacoesClick();

    EXPECT_EQ(texts(), (std::vector<std::string>{"Campos com valor ZERO não são permitidos."}));
    EXPECT_TRUE(seenOnes.empty()) << "no rule ran";
    EXPECT_FALSE(w->FrmAguarde);
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Bloco02 Erro: 000 - de uma execução anterior")});
    // The guard empties the offending box. A null QString compares equal to an empty one, so this
    // holds for either.
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(w->outcome(), QStringLiteral("Validação não realizada: há um valor a corrigir no bloco aberto."));
}

TEST_F(ValidationTest, WhatWasTypedIsPostedBeforeTheRulesRead)
{
    // This rule reads V0801 through the field reader in place of probing, so it fires only if the
    // typed 7 has reached the table by the time the rules run.
    make("S", {&typedS, &testD, &testH1, &testH2});
    ui::TDBEdit* box = openBlock(QStringLiteral("V0801"));
    box->setFocus();
    // Sent as key presses, so the value enters as the clerk's would. Nothing in the test posts it;
    // that is left to the run.
    QTest::keyClicks(box, "7");

    w->SBValidaInformacoesClick();

    EXPECT_EQ(lines(), QStringList{QStringLiteral("Bloco08 Erro: 801 - V0801 = 7")});
    EXPECT_EQ(data->tbl0511().state(), paradox::State::Browse);
    // Looks at the files themselves, since an open table could show a value that was never
    // written.
    Disk d = diskReport();
    EXPECT_EQ(d.t(store::TableId::T0511).asString("V0801"), "7");
}

TEST_F(ValidationTest, TablesArePostedBeforeTheFirstRule)
{
    // Form type D has a single rule here, which gives exactly one observation to look at.
    make("D", {&testS, &testD, &testH1, &testH2});
    paradox::Table& t = data->tbl0511();
    // The edit is left open on the table with no block form on screen, so the run has to post it
    // without a box to go through.
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0801", "4").isOk());
    w->SBValidaInformacoesClick();
    ASSERT_EQ(seenOnes.size(), 1u);
    // Browse as seen from inside the rule: the posting was over before the first rule was
    // evaluated.
    EXPECT_EQ(seenOnes[0].state0511, paradox::State::Browse);
}

// The program's own rule sets over a questionnaire with nothing answered.
struct RealCase {
    const char* caseName;
    const char* type;
    // The value given to V031 before the run; a case that gives none leaves the field as the
    // questionnaire has it.
    const char* v031;
    // Whether the run is expected to list anything. It is false where V031 closes the gate, and
    // then the copy from the earlier run must survive too.
    bool errors;
};
// The case by its name in listings and failure reports.
void PrintTo(const RealCase& c, std::ostream* os) { *os << c.caseName; }

class RealRuleSetsTest : public ValidationTest, public testing::WithParamInterface<RealCase> {};

TEST_P(RealRuleSetsTest, EmptyQuestionnaireAndTheOperationGate)
{
    const RealCase& c = GetParam();
    // No sets are named, so the run falls back on the program's own.
    make(c.type, {});
    // Looks at the first character, so a case without a value skips the edit altogether.
    if (*c.v031) {
        paradox::Table& t = data->table(store::TableId::T0104);
        ASSERT_TRUE(t.edit().isOk());
        ASSERT_TRUE(t.setString("V031", c.v031).isOk());
        // Posted here, so the run finds V031 in a record at rest and the gate is tested apart from
        // the posting.
        ASSERT_TRUE(t.post().isOk());
    }
    // A copy from an earlier run, which a gated run leaves as it is.
    ASSERT_TRUE(check::writePrintableCopy(folder, {"Bloco03 Erro: 999 - anterior"}).isOk());

    w->SBValidaInformacoesClick();

    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    EXPECT_FALSE(w->FrmAguarde);
    EXPECT_EQ(errors->isVisible(), c.errors);
    EXPECT_EQ(errors->list().empty(), !c.errors);
    // The program's rules decide what is found, so no fixed messages are expected. The test checks
    // that the rows, the list and the file agree with one another.
    if (c.errors) {
        EXPECT_EQ(errors->ListBoxRelacaoErros->count(), static_cast<int>(errors->list().size()));
        EXPECT_EQ(copyOnDisk(), errors->list().items());
        // Sorted by text: the lines of block 03 before those of block 05.
        QStringList l = lines();
        QStringList sorted = l;
        // Compared as UTF-8 bytes, the order in which std::string sorts. QString's own order goes
        // by UTF-16 units, and a locale's order would put accented letters elsewhere.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
        EXPECT_EQ(l, sorted);
        EXPECT_TRUE(l.first().startsWith(QStringLiteral("Bloco"))) << l.first().toStdString();
    } else {
        // The gated run did not even empty the file, so the line written above is still in it.
        EXPECT_EQ(copyOnDisk(), (std::vector<std::string>{"Bloco03 Erro: 999 - anterior"}));
    }
}

// Each form type runs once with V031 untouched and is expected to list errors. The values 3 and 4
// are tried on two different types, so the gate is not tied to one of them.
INSTANTIATE_TEST_SUITE_P(Sets, RealRuleSetsTest,
                         testing::Values(RealCase{"SimplificadoVazio", "S", "", true},
                                         RealCase{"DiagnoseVazio", "D", "", true},
                                         RealCase{"HospitalarVazio", "H", "", true},
                                         RealCase{"HospitalarDesativado", "H", "3", false},
                                         RealCase{"SimplificadoExtinto", "S", "4", false}),
                         [](const testing::TestParamInfo<RealCase>& i) { return std::string(i.param.caseName); });

TEST_F(ValidationTest, HospitalListHoldsMessagesOfBothHalves)
{
    // The program's own sets are wanted, because the counting below goes through their real rules.
    make("H", {});
    // Beds given without their total: the second half has its say too.
    paradox::Table& t = data->TabelaDoCampo("V090201");
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V090201", "2").isOk());
    ASSERT_TRUE(t.post().isOk());
    w->SBValidaInformacoesClick();
    // Counts the listed messages that belong to each half. Any count above zero will do, so the
    // test does not depend on which rules an otherwise empty questionnaire breaks.
    std::size_t firstOne = 0, second = 0;
    for (const check::RuleSet* set : {&check::criticaH1(), &check::criticaH2()}) {
        // The counter is picked by the address of the set, which relies on criticaH1() returning
        // the same object at each call.
        std::size_t& n = set == &check::criticaH1() ? firstOne : second;
        for (const check::Rule& r : set->rules)
            for (const std::string& m : errors->list().items())
                if (m == r.message)
                    ++n;
    }
    EXPECT_GT(firstOne, 0u);
    EXPECT_GT(second, 0u);
}

TEST_F(ValidationTest, PleaseWaitWindowLook)
{
    make("S", {});
    // The wait window is placed by the main window's frame, so that one has to be on screen before
    // the two positions can be compared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QApplication::processEvents();
    // Created with new and not deleted here: closing it is meant to free it, which the end of the
    // test checks.
    auto* a = new errors::TFrmAguarde(w.get());
    a->present();
    QApplication::processEvents();
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(a->isModal());
    EXPECT_FALSE(a->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(a->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(a->Label1->text(), QStringLiteral("Verificando dados do Estabelecimento..."));
    EXPECT_EQ(a->Label3->text(), QStringLiteral("Aguarde por favor"));
    EXPECT_FALSE(a->Image1->pixmap().isNull());
    // The offset between the two centres. manhattanLength() adds both distances, so being off by
    // (2, 2) gives 4 and passes, while (3, 2) gives 5 and fails.
    const QPoint centre = a->frameGeometry().center() - w->frameGeometry().center();
    EXPECT_LE(centre.manhattanLength(), 4) << centre.x() << "," << centre.y();
    // Past its maximum the bar stays full.
    a->ProgressBar1->setMaximum(3);
    // Five steps against a maximum of 3: the last two must leave the bar at 3 and not reset it.
    for (int i = 0; i < 5; ++i)
        a->step();
    EXPECT_EQ(a->ProgressBar1->value(), 3);
    EXPECT_TRUE(a->grab().save(QString::fromStdString(screenshots() + "/TFrmAguarde.png")));
    // A QPointer turns null when its object is destroyed, so it can be asked after the close, when
    // `a` itself may no longer be used.
    QPointer<errors::TFrmAguarde> ref = a;
    a->close();
    // Deletion on closing is queued as a DeferredDelete event. No event loop is running here to
    // handle it, so it is sent by hand before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ref) << "closing frees it";
}

// The window itself.
class ErrorListWindowTest : public ShellTest {};

TEST_F(ErrorListWindowTest, LookOfTheWindow)
{
    TFrmRelacaoErros errors(prompter, folder);
    EXPECT_EQ(errors.windowTitle(), QStringLiteral("Relação de Erros"));
    EXPECT_FALSE(errors.isVisible());
    EXPECT_FALSE(errors.parentWidget());
    EXPECT_EQ(errors.SpeedButtonSair->toolTip(), QStringLiteral("Saída"));
    EXPECT_EQ(errors.BitBtnImprimir->text(), QStringLiteral("IMPRIME RELAÇÃO ERROS"));
    EXPECT_TRUE(errors.BitBtnImprimir->font().bold());
    EXPECT_EQ(errors.BitBtnImprimir->font().pixelSize(), 13);
    EXPECT_TRUE(errors.SpeedButtonSair->isEnabled());
    EXPECT_TRUE(errors.BitBtnImprimir->isEnabled());
    QStringList boldOnes;
    // Gathers every bold label, so comparing the whole list shows both that these two are bold and
    // that no other label is.
    for (QLabel* l : errors.findChildren<QLabel*>())
        if (l->font().bold())
            boldOnes << l->text();
    EXPECT_EQ(boldOnes,
              (QStringList{QStringLiteral("Relação de Erros encontrados na última crítica realizada."),
                           QStringLiteral("De um duplo clique no erro para acessar o Bloco correspondente.")}));
    // The button bar sits above the two lines, which sit above the list.
    errors.present();
    // The layout gives the widgets their places while events are handled; before that the
    // positions compared below mean nothing.
    QApplication::processEvents();
    const QList<QLabel*> labels = errors.findChildren<QLabel*>();
    // Fatal on a mismatch, because both labels are indexed below.
    ASSERT_EQ(labels.size(), 2);
    // A button inside a bar has a y() relative to that bar, so its position is first translated
    // into the window's coordinates.
    EXPECT_LT(errors.SpeedButtonSair->mapTo(&errors, QPoint(0, 0)).y(), labels[0]->y());
    EXPECT_LT(labels[0]->y(), labels[1]->y());
    EXPECT_LT(labels[1]->y(), errors.ListBoxRelacaoErros->y());
    EXPECT_TRUE(errors.isMaximized());
}

TEST_F(ErrorListWindowTest, ExitButtonHidesAndKeepsTheList)
{
    TFrmRelacaoErros errors(prompter, folder);
    // Added out of order, the block 05 message first, so the row checked below also shows that
    // present() sorts.
    errors.list().add("Bloco05 Erro: 302 - b");
    errors.list().add("Bloco03 Erro: 301 - a");
    errors.present();
    ASSERT_TRUE(errors.isVisible());
    errors.SpeedButtonSair->click();
    EXPECT_FALSE(errors.isVisible());
    ASSERT_EQ(errors.ListBoxRelacaoErros->count(), 2);
    EXPECT_EQ(errors.ListBoxRelacaoErros->item(0)->text(), QStringLiteral("Bloco03 Erro: 301 - a"));
    errors.present();
    // Showing the window again rebuilds the rows; if it appended them there would be 4.
    EXPECT_EQ(errors.ListBoxRelacaoErros->count(), 2);
}

TEST_F(ErrorListWindowTest, PrintableCopyIsReadAtStartAndWrittenAtTheEnd)
{
    // Out of text order on purpose: reading and writing the copy must keep its order and not sort
    // it.
    const std::vector<std::string> previous = {"Bloco05 Erro: 302 - Informar instalação física.",
                                               "Bloco03 Erro: 301 - Informar a condição."};
    ASSERT_TRUE(check::writePrintableCopy(folder, previous).isOk());
    {
        // The inner block sets the lifetime that stands for one run of the program: construction
        // reads the copy and destruction writes it.
        TFrmRelacaoErros errors(prompter, folder);
        EXPECT_EQ(errors.copy(), previous);
        // Removed while the program runs: the end of the program writes it back.
        std::filesystem::remove(folder + "/LISTAGEM.CDS");
    }
    std::vector<std::string> read;
    ASSERT_TRUE(check::readPrintableCopy(folder, read).isOk());
    // The file was removed while the window lived, so what is read here can only have been written
    // by its destructor.
    EXPECT_EQ(read, previous);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ErrorListWindowTest, NoCopyYetStartsEmpty)
{
    // Removing a file that is not there is no error, so this works whether or not the fixture left
    // a copy.
    std::filesystem::remove(folder + "/LISTAGEM.CDS");
    TFrmRelacaoErros errors(prompter, folder);
    EXPECT_TRUE(errors.copy().empty());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ErrorListWindowTest, DamagedCopyIsSetAsideAndToldCalmlyOnce)
{
    {
        // The enclosing block closes the stream, so the bytes are on disk before the window reads
        // them.
        std::ofstream f(folder + "/LISTAGEM.CDS", std::ios::binary | std::ios::trunc);
        f << "isto não é uma cópia";
    }
    {
        TFrmRelacaoErros errors(prompter, folder);
        EXPECT_TRUE(errors.copy().empty());
        // Fatal on a mismatch: the next line takes the first box, and a second one would break the
        // promise to tell it once.
        ASSERT_EQ(prompter.shown.size(), 1u);
        const store::Prompt& p = prompter.shown[0];
        EXPECT_EQ(p.icon, store::PromptIcon::Information);
        EXPECT_NE(p.text.find("cópia salva da última relação de erros"), std::string::npos) << p.text;
        EXPECT_NE(p.text.find("Nenhuma resposta do questionário foi afetada"), std::string::npos) << p.text;
        EXPECT_NE(p.text.find("LISTAGEM.CDS.danificado"), std::string::npos) << p.text;
        // The box must mention the set-aside file without saying that anything "está danificado".
        // The file name in the text ends in "danificado", so the search is for the longer phrase.
        EXPECT_EQ(p.text.find("está danificado"), std::string::npos) << p.text;
        // The old file is kept byte for byte under its new name, so nothing of it is lost when a
        // new copy is written.
        std::ifstream aside(folder + "/LISTAGEM.CDS.danificado", std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "isto não é uma cópia");
    }
    // The next start finds the copy the end of the last one wrote: no box.
    prompter.clear();
    TFrmRelacaoErros again(prompter, folder);
    EXPECT_TRUE(prompter.shown.empty());
}

} // namespace
} // namespace orv::test
