// The main window over real tables: its layout, the enabling of the
// questionnaire commands, the session values, exit and the close query,
// removal of the questionnaire and the zero guard.
#include "testing/layout_check.h"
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

// Builds the main window over the fixture's tables, drives it through its menu actions, buttons
// and direct calls, and checks the widgets, the recorded prompts, the number of times the program
// ended and the records read back from disk. A test that needs a questionnaire saves it before the
// window is made, and a test that expects a question queues the answer before giving the command,
// because the command asks while it runs. Tests of the zero guard and of posting put a small
// hand-made block form into the MDI area, so they choose exactly which fields have a box.
class MainWindowTest : public ShellTest {
protected:
    std::unique_ptr<TFrmPrincipal> make()
    {
        auto w = std::make_unique<TFrmPrincipal>(*context);
        // Ending the program is only counted, so the test process lives on and a test can tell no
        // end, one end and a repeated end apart.
        w->onEnd = [this] { ++ended; };
        return w;
    }

    // A small block form of data-aware boxes over T_0511, opened in the MDI area.
    std::vector<ui::TDBEdit*> openBlock(TFrmPrincipal& w, const std::vector<QString>& fieldNames)
    {
        // Created without a parent: addSubWindow below wraps the form in a sub-window that owns
        // it, and the source, layout and boxes go with the form.
        auto* form = new QWidget;
        form->setObjectName(QStringLiteral("TFrmBlocoTeste"));
        auto* font = new ui::TDataSource(*context, QStringLiteral("Dtstbl0511"), form);
        auto* layout = new QVBoxLayout(form);
        std::vector<ui::TDBEdit*> boxes;
        for (const QString& c : fieldNames) {
            auto* e = new ui::TDBEdit(form);
            e->setObjectName(c);
            e->setDataField(c);
            e->setDataSource(font);
            layout->addWidget(e);
            boxes.push_back(e);
        }
        // Attached once every box is linked to the source. On return the boxes already show the
        // current record, which the test expecting "0" straight after opening relies on.
        font->setDataSet(&data->tbl0511());
        QMdiSubWindow* sub = w.blockArea->addSubWindow(form);
        sub->show();
        // Made current by hand, because some tests open a block without ever showing the main
        // window and still need it to be the active one.
        w.blockArea->setActiveSubWindow(sub);
        return boxes;
    }

    // How often onEnd ran. Each test gets a new fixture object, so the count starts at 0 every
    // time.
    int ended = 0;
};

// The window is never shown here, so everything about visibility is asked with isHidden: isVisible
// would be false for every widget and prove nothing.
TEST_F(MainWindowTest, LayoutCaptionMenuAndToolBar)
{
    auto w = make();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Versão 3.01 de 23/05/2005 às 16:34"));
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);

    // Menu titles and the items of "&Arquivo" with their separators.
    QStringList menus;
    for (QAction* a : w->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&Arquivo", "&Formulário", "&Ajuda"}));
    QStringList file;
    for (QAction* a : w->menuBar()->actions().at(0)->menu()->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, (QStringList{"&Novo Formulário", "-", "&Remover dados do Formulário", "-", "&Gravar Disquete", "-",
                                 "&Configurar Impressora", "-", "&Imprimir", "-", "&Sair do Sistema"}));
    QStringList print;
    for (QAction* a : w->printMenu->actions())
        print << a->text();
    EXPECT_EQ(print, (QStringList{"Em Branco", "Preenchido"}));
    EXPECT_EQ(w->fillInAction->text(), QStringLiteral("&Preenchimento"));
    EXPECT_EQ(w->aboutAction->text(), QStringLiteral("Sobre o Programa"));
    EXPECT_EQ(w->newFormAction->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(w->fillInAction->shortcut(), QKeySequence(Qt::Key_F5));

    // The eight buttons in order with their hints.
    const std::vector<std::pair<QString, QString>> expected = {
        {"SBNovoFormulario", "Novo formulário para Digitação"},
        {"SBTransmite", "Gravar disquete para enviar para o ZOLT"},
        {"SBValidaInformacoes", "Validação de todos os Formulários"},
        {"spFilePrinterSetup", "Configurar a Impressora"},
        {"spPrintBlank", "Imprime formulário em branco"},
        {"spPrintFilled", "Imprime formulário preenchido"},
        {"spHelp", "Help Geral"},
        {"spExit", "Termina o Programa"}};
    std::vector<std::pair<QString, QString>> seen;
    // Whatever stands on the tool bar without being a tool button, such as a separator or a label,
    // fails the cast and is skipped; the comparison then covers the buttons' order as well as
    // their names and hints.
    for (QAction* a : w->BarraFerramentas->actions())
        if (auto* b = qobject_cast<QToolButton*>(w->BarraFerramentas->widgetForAction(a)))
            seen.emplace_back(b->objectName(), b->toolTip());
    EXPECT_EQ(seen, expected);

    EXPECT_TRUE(w->lblNrCadastro->isHidden());
    EXPECT_TRUE(w->lblEstabelecimento->isHidden());
    EXPECT_TRUE(w->lblNrCadastro->font().bold());
    EXPECT_TRUE(w->Panel1->isHidden());
    EXPECT_EQ(w->TreeView1->parentWidget(), w->Panel1);
    EXPECT_EQ(w->Splitter1->indexOf(w->Panel1), 0);
}

// One row of the enabling table: the first two flags set the scene, the other six are the expected
// states. `fresh` covers both the F3 action and its button, and `transmit` covers the diskette
// button and the validation button together.
struct Enabling {
    const char* caseName;
    bool questionnaire;
    bool tree;
    bool fresh, remove, floppy, filled, fillIn, transmit;
};
// The case by its name in listings and failure reports.
void PrintTo(const Enabling& c, std::ostream* os) { *os << c.caseName; }

class EnablingTest : public MainWindowTest, public testing::WithParamInterface<Enabling> {};

// Saves a questionnaire and opens the tree only where the row says so, then compares the commands,
// the session values and the header labels with that row.
TEST_P(EnablingTest, CommandsFollowQuestionnaireAndTree)
{
    const Enabling& h = GetParam();
    if (h.questionnaire)
        saveQuestionnaire("D", "2", "0511000002", "11222333000181");
    auto w = make();
    if (h.tree)
        w->Preenchimento1Click();

    EXPECT_EQ(w->newFormAction->isEnabled(), h.fresh);
    EXPECT_EQ(w->SBNovoFormulario->isEnabled(), h.fresh);
    EXPECT_EQ(w->removeDataAction->isEnabled(), h.remove);
    EXPECT_EQ(w->writeDiskAction->isEnabled(), h.floppy);
    EXPECT_EQ(w->printFilledAction->isEnabled(), h.filled);
    EXPECT_EQ(w->fillInAction->isEnabled(), h.fillIn);
    EXPECT_EQ(w->SBTransmite->isEnabled(), h.transmit);
    EXPECT_EQ(w->SBValidaInformacoes->isEnabled(), h.transmit);
    // Never disabled.
    for (QAction* a : {w->printerSetupAction, w->printBlankAction, w->aboutAction, w->exitAction})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    // spPrintFilled belongs to this list although its menu twin follows the row: without a
    // questionnaire printFilledAction is grey while the button stays enabled.
    for (QToolButton* b : {w->spFilePrinterSetup, w->spPrintBlank, w->spPrintFilled, w->spHelp, w->spExit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    if (h.questionnaire) {
        EXPECT_EQ(context->SessaoNumCad, "0511000002");
        EXPECT_EQ(context->SessaoCNPJ, "11222333000181");
        EXPECT_EQ(context->SessaoTipoForm, "D");
    } else {
        // Without a questionnaire the session values must be empty strings, not left over from an
        // earlier one.
        EXPECT_EQ(context->SessaoNumCad, "");
        EXPECT_EQ(context->SessaoCNPJ, "");
        EXPECT_EQ(context->SessaoTipoForm, "");
    }
    EXPECT_EQ(w->Panel1->isHidden(), !h.tree);
    if (h.tree) {
        EXPECT_EQ(w->lblNrCadastro->text(), QStringLiteral("Nr. Cad.: 0511000002"));
        EXPECT_EQ(w->lblEstabelecimento->text(), QStringLiteral("Tipo Estab.: Terceirizado"));
        EXPECT_FALSE(w->lblEstabelecimento->isHidden());
    }
}

// Without a questionnaire only `fresh` is true. With one, opening the tree changes just two
// columns: fillIn goes from true to false and transmit from false to true, while remove, floppy
// and filled stay true.
INSTANTIATE_TEST_SUITE_P(
    States, EnablingTest,
    testing::Values(Enabling{"SemQuestionario", false, false, true, false, false, false, false, false},
                    Enabling{"QuestionarioArvoreOculta", true, false, false, true, true, true, true, false},
                    Enabling{"QuestionarioArvoreVisivel", true, true, false, true, true, true, false, true}),
    [](const testing::TestParamInfo<Enabling>& i) { return std::string(i.param.caseName); });

// One window serves all three codes, so refreshHeader has to build the label from the record as it
// now stands; a text set once at construction would fail on the second code.
TEST_F(MainWindowTest, EstablishmentLabelNamesEachType)
{
    const std::vector<std::pair<std::string, QString>> cases = {
        {"1", "Tipo Estab.: Único"}, {"2", "Tipo Estab.: Terceirizado"}, {"3", "Tipo Estab.: Com Terceirização"}};
    saveQuestionnaire("H");
    auto w = make();
    for (const auto& [v012, text] : cases) {
        paradox::Table& cad = data->tblCad();
        ASSERT_TRUE(cad.edit().isOk());
        ASSERT_TRUE(cad.setString("V012", v012).isOk());
        ASSERT_TRUE(cad.post().isOk());
        w->refreshHeader();
        EXPECT_EQ(w->lblEstabelecimento->text(), text);
    }
}

TEST_F(MainWindowTest, NewFormButtonDoesNothingWhenAQuestionnaireExists)
{
    saveQuestionnaire("S");
    auto w = make();
    // The questionnaire has greyed this button, so it is enabled by hand to reach a state the
    // handler must correct: it has to look for a questionnaire itself, open nothing and grey the
    // button again.
    w->SBNovoFormulario->setEnabled(true);
    w->newFormClicked();
    EXPECT_FALSE(w->FrmBloco01);
    EXPECT_FALSE(w->SBNovoFormulario->isEnabled());
}

// No questionnaire is saved, so the exit question is asked even when there is nothing to lose. On
// Cancel the close event is refused, which makes close() return false, and onEnd must not run.
TEST_F(MainWindowTest, CloseQueryCancelKeepsTheProgramRunning)
{
    auto w = make();
    w->show();
    prompter.answer(store::PromptButton::Cancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    const store::Prompt& p = prompter.shown[0];
    EXPECT_EQ(p.text, "Confirma a saída do Sistema");
    EXPECT_EQ(p.caption, std::optional<std::string>("ORV 2005"));
    EXPECT_EQ(p.icon, store::PromptIcon::Question);
    EXPECT_EQ(p.buttons, (std::vector<store::PromptButton>{store::PromptButton::Ok, store::PromptButton::Cancel}));
}

TEST_F(MainWindowTest, ClosingPostsWhatIsStillBeingEdited)
{
    saveQuestionnaire("H");
    auto w = make();
    w->show();
    // An unposted answer and an unflushed box: both must reach the disk.
    paradox::Table& t = data->tbl1416();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("TIPO_FORM", "H").isOk());
    auto boxes = openBlock(*w, {"V0801"});
    boxes[0]->setFocus();
    QTest::keyClicks(boxes[0], "7");
    prompter.answer(store::PromptButton::Ok);
    // Two kinds of pending work meet here. The typed 7 has to go from the box into the field and
    // then to disk, and the open edit on the other table has to be posted, all before the program
    // ends.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(data->tbl1416().state(), paradox::State::Browse);
    Disk d = diskReport();
    EXPECT_EQ(d.t(store::TableId::T0511).asString("V0801"), "7");
}

TEST_F(MainWindowTest, ExitMarkerClosesWithoutAsking)
{
    auto w = make();
    w->show();
    // Set after show(), because a window that becomes active while the marker is set ends the
    // program by itself, as the activation test further down shows.
    context->exitMark();
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(ended, 1);
}

TEST_F(MainWindowTest, ExitMenuAsksTheCloseQuery)
{
    auto w = make();
    w->show();
    prompter.answer(store::PromptButton::Ok);
    w->exitAction->trigger();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Confirma a saída do Sistema"}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ended, 1);
}

TEST_F(MainWindowTest, ZeroGuardStopsTheExit)
{
    saveQuestionnaire("H");
    auto w = make();
    w->show();
    auto boxes = openBlock(*w, {"V0801", "V0802", "V0803"});
    // Two boxes hold zeros so that the test can tell "stops at the first" from "empties them all".
    boxes[1]->setText(QStringLiteral("00"));
    boxes[2]->setText(QStringLiteral("000"));
    w->spExit->click();
    // No answer was queued and only one prompt is expected: the guard's message must come instead
    // of the exit question, not before it.
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, std::optional<std::string>("ZOLT - ORV 2005"));
    EXPECT_EQ(prompter.shown[0].text, "Campos com valor ZERO não são permitidos.");
    EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Error);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ended, 0);
    // Only the first zero box is taken; it is emptied and focused.
    EXPECT_EQ(boxes[1]->text(), QString());
    EXPECT_EQ(boxes[2]->text(), QStringLiteral("000"));
    // Asks the form for its own focus widget rather than the application's, since a form remembers
    // which child was given the focus even when its window is not the active one.
    EXPECT_EQ(w->blockArea->currentSubWindow()->widget()->focusWidget(), boxes[1]);
}

// A text put into the box, and whether the guard must take it as a zero.
struct ZeroCase {
    const char* caseName;
    const char* text;
    bool zero;
};
// The case by its name in listings and failure reports.
void PrintTo(const ZeroCase& c, std::ostream* os) { *os << c.caseName; }

class ZeroGuardTest : public MainWindowTest, public testing::WithParamInterface<ZeroCase> {};

TEST_P(ZeroGuardTest, OnlyOneToNineZerosAreRefused)
{
    saveQuestionnaire("H");
    auto w = make();
    auto boxes = openBlock(*w, {"V0801"});
    boxes[0]->setText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(w->VerificaZeros(), GetParam().zero);
    EXPECT_EQ(prompter.shown.size(), GetParam().zero ? 1u : 0u);
    // The box ends up empty in two cases: the guard emptied it, or it was empty from the start.
    // For "10" both halves are false and the text must remain; for "" the first half is false, but
    // the second is true because the text begins with its terminating null.
    EXPECT_EQ(boxes[0]->text().isEmpty(), GetParam().zero || !*GetParam().text);
}

// The length limit is tried from both sides: nine zeros are refused, ten are let through. A
// decimal comma, a leading blank or another digit also keeps a text from counting as zero, and so
// does an empty box.
INSTANTIATE_TEST_SUITE_P(Texts, ZeroGuardTest,
                         testing::Values(ZeroCase{"UmZero", "0", true}, ZeroCase{"DoisZeros", "00", true},
                                         ZeroCase{"NoveZeros", "000000000", true},
                                         ZeroCase{"DezZeros", "0000000000", false},
                                         ZeroCase{"VirgulaDecimal", "0,0", false}, ZeroCase{"BrancoAntes", " 0", false},
                                         ZeroCase{"Dez", "10", false}, ZeroCase{"Vazio", "", false}),
                         [](const testing::TestParamInfo<ZeroCase>& i) { return std::string(i.param.caseName); });

TEST_F(MainWindowTest, ZeroGuardEmptiesAZeroThatAlreadyReachedTheField)
{
    saveQuestionnaire("H");
    paradox::Table& t = data->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0801", "0").isOk());
    ASSERT_TRUE(t.post().isOk());
    auto w = make();
    auto boxes = openBlock(*w, {"V0801"});
    // Makes sure the stored zero has reached the box; with an empty box the guard would find
    // nothing and the rest would test the wrong thing.
    ASSERT_EQ(boxes[0]->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->VerificaZeros());
    // The guard alone deals with the box. This posting carries the emptiness to the record, where
    // the field must be null, not "0".
    ASSERT_TRUE(w->GravaTabelas());
    Disk d = diskReport();
    EXPECT_TRUE(d.t(store::TableId::T0511).isNull("V0801"));
}

// With no active sub-window there is no box to search, so the guard must answer false and stay
// silent.
TEST_F(MainWindowTest, ZeroGuardWithoutABlockFormFindsNothing)
{
    auto w = make();
    EXPECT_FALSE(w->VerificaZeros());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowTest, RemovalAnsweredNoChangesNothing)
{
    saveQuestionnaire("S");
    auto w = make();
    w->show();
    prompter.answer(store::PromptButton::No);
    w->removeDataAction->trigger();
    ASSERT_EQ(prompter.shown.size(), 1u);
    const store::Prompt& p = prompter.shown[0];
    EXPECT_EQ(p.caption, std::optional<std::string>("CONFIRMAÇÃO"));
    EXPECT_EQ(p.text, "OS DADOS DE TODOS OS FORMULÁRIOS SERÃO EXCLUÍDOS, CONFIRMA ?");
    // No is the default button, so a clerk who just presses Enter keeps the data.
    EXPECT_EQ(p.defaultButton, store::PromptButton::No);
    EXPECT_EQ(p.buttons, (std::vector<store::PromptButton>{store::PromptButton::Yes, store::PromptButton::No}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ended, 0);
    Disk d = diskReport();
    // Saving a questionnaire leaves one record in each of these tables, so a count of 1 everywhere
    // means that nothing was deleted.
    for (store::TableId id : store::openOrder())
        EXPECT_EQ(d.t(id).recordCount(), 1) << store::tableSchema(id).name;
}

TEST_F(MainWindowTest, RemovalAnsweredYesEmptiesEveryTableAndEnds)
{
    saveQuestionnaire("H");
    auto w = make();
    w->show();
    // A pending edit goes with its record.
    paradox::Table& t = data->tbl0511();
    // The record is left in edit state on purpose: the removal has to cope with a table that is
    // not merely being browsed.
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0801", "5").isOk());
    prompter.answer(store::PromptButton::Yes);
    w->removeDataAction->trigger();
    // The list is complete: after the removal question comes only the closing notice, so the
    // program ends without the usual exit question.
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "OS DADOS DE TODOS OS FORMULÁRIOS SERÃO EXCLUÍDOS, CONFIRMA ?",
                           "A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \r\nNO SISTEMA PARA FAZER UMA NOVA "
                           "DIGITAÇÃO !!!"}));
    EXPECT_EQ(prompter.shown[1].caption, std::optional<std::string>("ORV 2005"));
    EXPECT_EQ(context->SessaoTipoForm, "E");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ended, 1);
    Disk d = diskReport();
    for (store::TableId id : store::openOrder())
        EXPECT_EQ(d.t(id).recordCount(), 0) << store::tableSchema(id).name;
}

TEST_F(MainWindowTest, TheDiskettesButtonOpensTheWizardModally)
{
    saveQuestionnaire("H");
    auto w = make();
    // The diskette button is enabled only while the tree is shown, and click() on a disabled
    // button does nothing. The prompts are then cleared so that the final check counts only what
    // the click caused.
    w->Preenchimento1Click();
    prompter.clear();
    // Printing has come (print_test), and so has the diskette: its button
    // opens the wizard, which the test leaves by its exit button.
    QString isOpen;
    // Queued before the click, because the click does not return while the modal wizard is open;
    // the timer fires inside the wizard's own event loop and closes it. If no modal window
    // appears, isOpen stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            isOpen = m->windowTitle();
            m->close();
        }
    });
    w->SBTransmite->click();
    EXPECT_EQ(isOpen, QStringLiteral("Gravação de Disquete"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(MainWindowTest, PrintingFilledPostsFirst)
{
    saveQuestionnaire("H");
    auto w = make();
    int prints = 0;
    w->onPrintFilled = [&](TFrmPrincipal&) {
        ++prints;
        // Checked inside the callback, at the moment of printing. Checked after the command, it
        // would also pass if the posting came after the print.
        EXPECT_EQ(data->tbl0511().state(), paradox::State::Browse);
    };
    paradox::Table& t = data->tbl0511();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V0801", "3").isOk());
    w->printFilledAction->trigger();
    EXPECT_EQ(prints, 1);
}

TEST_F(MainWindowTest, FirstPostingFailureStopsTheCommand)
{
    saveQuestionnaire("H");
    context->SessaoTipoForm = "H";
    auto w = make();
    int prints = 0;
    w->onPrintFilled = [&](TFrmPrincipal&) { ++prints; };
    // A later table with an edit of its own, and a box whose value the
    // clerk refuses when its check asks.
    paradox::Table& after = data->tbl1416();
    ASSERT_TRUE(after.edit().isOk());
    ASSERT_TRUE(after.setString("TIPO_FORM", "H").isOk());
    auto boxes = openBlock(*w, {"V0502"});
    boxes[0]->setFocus();
    QTest::keyClicks(boxes[0], "6");
    prompter.answer(store::PromptButton::No);

    // The command first moves the typed 6 out of its box, which makes the field's check ask its
    // question. The queued No refuses the value, the posting fails there, and neither the later
    // table nor the print callback is reached.
    w->printFilledAction->trigger();

    EXPECT_EQ(prints, 0);
    // The check's own question is the one box; the refusal is not told twice.
    ASSERT_EQ(prompter.shown.size(), 1u) << prompter.shown.back().text;
    EXPECT_EQ(prompter.shown[0].buttons,
              (std::vector<store::PromptButton>{store::PromptButton::Yes, store::PromptButton::No}));
    EXPECT_EQ(after.state(), paradox::State::Edit) << "the tables after the failing one are not posted";
    Disk d = diskReport();
    // The refused 6 must not have reached the disk, where the field is still null.
    EXPECT_TRUE(d.t(store::TableId::T0511).isNull("V0502"));
}

TEST_F(MainWindowTest, NewFormButtonOpensTheDialogOnlyWithoutQuestionnaireAndTree)
{
    auto w = make();
    w->show();
    // With the tree shown the button does nothing at all.
    w->Panel1->show();
    // The handler is called directly, so the outcome depends on its own check of the tree and not
    // on whether the button is enabled.
    w->newFormClicked();
    EXPECT_FALSE(w->FrmBloco01);
    w->Panel1->hide();

    // The opposite of the case with a questionnaire: the button starts disabled, and the handler
    // has to enable it while it opens the dialog.
    w->SBNovoFormulario->setEnabled(false);
    w->newFormClicked();
    ASSERT_TRUE(w->FrmBloco01);
    EXPECT_TRUE(w->SBNovoFormulario->isEnabled());
    EXPECT_TRUE(w->FrmBloco01->isVisible());
    // F3 re-shows the one dialog instead of making a second.
    entry::TFrmBloco01* d = w->FrmBloco01;
    w->newFormAction->trigger();
    EXPECT_EQ(w->FrmBloco01, d);
    // The pointer alone could hide a second dialog that was made and forgotten, so the window's
    // children are counted as well.
    EXPECT_EQ(w->findChildren<entry::TFrmBloco01*>().size(), 1);
}

TEST_F(MainWindowTest, RemovalFailureSkipsTheRestAndStillEnds)
{
    saveQuestionnaire("H");
    auto w = make();
    w->show();
    // T_OBS, fourth in the order, cannot be reached.
    data->table(store::TableId::Obs).close();
    prompter.answer(store::PromptButton::Yes);
    w->removeDataAction->trigger();

    const std::vector<std::string> t = texts();
    ASSERT_EQ(t.size(), 3u);
    // Finding the text at position 0 means that the message starts with it; whatever details
    // follow are left open.
    EXPECT_EQ(t[1].rfind("Houve uma exceção, favor entrar em contato com o Analista...", 0), 0u) << t[1];
    EXPECT_EQ(t[2],
              "A APLICAÇÃO SERÁ FECHADA, FAVOR ENTRAR NOVAMENTE \r\nNO SISTEMA PARA FAZER UMA NOVA DIGITAÇÃO !!!");
    EXPECT_EQ(ended, 1);
    Disk d = diskReport();
    // What was emptied before the failure stays empty: the removal is not rolled back. The tables
    // from the failing one onwards keep their record.
    for (store::TableId id : {store::TableId::Cad, store::TableId::T0104, store::TableId::T0511})
        EXPECT_EQ(d.t(id).recordCount(), 0) << store::tableSchema(id).name;
    for (store::TableId id : {store::TableId::Obs, store::TableId::T1213, store::TableId::T1416, store::TableId::T1720,
                              store::TableId::T2124, store::TableId::T0511A, store::TableId::T1213A})
        EXPECT_EQ(d.t(id).recordCount(), 1) << store::tableSchema(id).name;
}

TEST_F(MainWindowTest, ActivationWithTheExitMarkerEndsWithoutAsking)
{
    auto w = make();
    w->show();
    // The window has to be active first and then lose that to another one; otherwise activating it
    // again would bring no activation event. The marker is set while the other window is in front,
    // so only the return can trigger the end.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto* another = new QWidget;
    another->show();
    another->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(another));
    context->exitMark();
    w->activateWindow();
    // Activation comes from the window system some time after the request, so the end is waited
    // for instead of being checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == 1; }));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(w->isVisible());
}

// The printer set-up is Qt's print dialog on the printer every later print uses.
class PrinterSetupTest : public MainWindowTest, public testing::WithParamInterface<bool> {};

TEST_P(PrinterSetupTest, ShowsThePrintDialogOnTheProgramsPrinter)
{
    auto w = make();
    w->show();
    QPrinter* seen = nullptr;
    bool modal = false;
    // The print dialog blocks the command until it closes, so this runs inside its event loop,
    // notes what is needed and rejects the dialog, which leaves the printer's settings as they
    // were.
    QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            seen = d->printer();
            modal = d->isModal();
            d->reject();
        }
    });
    if (GetParam())
        w->spFilePrinterSetup->click();
    else
        w->printerSetupAction->trigger();
    // The addresses are compared, not the settings: the dialog must work on the window's own
    // printer object, since choices made on a copy would be lost.
    EXPECT_EQ(seen, &w->printer());
    EXPECT_TRUE(modal);
    EXPECT_TRUE(prompter.shown.empty());
}

// false goes through the menu action and true through the tool bar button; both must lead to the
// same dialog.
INSTANTIATE_TEST_SUITE_P(Ways, PrinterSetupTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Botao" : "Menu"; });

TEST_F(MainWindowTest, AboutBoxTextsAndOneInstance)
{
    auto w = make();
    // The box is not modal, so the action returns at once and no timer is needed to reach it. A
    // second trigger must bring up the same object.
    w->aboutAction->trigger();
    ASSERT_TRUE(w->FrmSobre);
    app::TFrmSobre* firstOne = w->FrmSobre;
    w->aboutAction->trigger();
    EXPECT_EQ(w->FrmSobre, firstOne);
    QStringList texts;
    for (QLabel* l : firstOne->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            texts << l->text();
    EXPECT_EQ(texts, (QStringList{"ZOLT", "ORV 2005 - Pesquisa de ORV", "Módulo Informante", "Ver 3.01  - 01/2005"}));
    EXPECT_TRUE(firstOne->isVisible());
    EXPECT_FALSE(firstOne->isModal());
    EXPECT_FALSE(firstOne->windowFlags() & Qt::WindowCloseButtonHint);
    QApplication::processEvents();
    EXPECT_TRUE(firstOne->grab().save(QString::fromStdString(screenshots() + "/TFrmSobre.png")));
    firstOne->accept();
    // A deferred deletion waits for an event loop, which the test body does not run, so it is
    // delivered by hand. Afterwards the window's pointer must be null rather than point to the
    // deleted box.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w->FrmSobre);
}

TEST_F(MainWindowTest, HelpOpensTheInstalledDocument)
{
    auto w = make();
    w->spHelp->click();
    // If no help window came, the failure report shows the text of the first prompt, which tells
    // why.
    ASSERT_TRUE(w->helpWindow) << (prompter.shown.empty() ? "" : prompter.shown[0].text);
    EXPECT_TRUE(prompter.shown.empty());
    const QString text = w->helpWindow->contents->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Validação"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("disquete")));
}

TEST_F(MainWindowTest, HelpMissingSaysWhereItWasLookedFor)
{
    std::filesystem::remove(folder + "/help/ORV2005.html");
    std::filesystem::remove(folder + "/ORV2005.html");
    auto w = make();
    // Both copies in the data folder are gone, and the support folder now points to a temporary
    // one, so a copy installed on the test machine cannot satisfy the search. It has to be set
    // before the click.
    w->supportFolder = QString::fromStdString(tempFolder("apoio"));
    w->spHelp->click();
    EXPECT_FALSE(w->helpWindow);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find(folder), std::string::npos);
    EXPECT_NE(prompter.shown[0].text.find("orv instala"), std::string::npos);
}

TEST_F(MainWindowTest, HeaderLabelsStandSideBySideInSight)
{
    // The longest establishment text.
    saveQuestionnaire("H", "3");
    auto w = make();
    w->show();
    w->Preenchimento1Click();
    QApplication::processEvents();
    std::vector<QLabel*> labels = {w->lblNrCadastro, w->lblEstabelecimento};
    if (auto* type = w->BarraFerramentas->findChild<QLabel*>(QStringLiteral("lblTipoForm")))
        labels.push_back(type);
    QRect previous;
    for (QLabel* l : labels) {
        ASSERT_TRUE(l->isVisible()) << l->objectName().toStdString();
        // Each label's place is converted to the main window's coordinates, so labels with
        // different parents can be compared with one another.
        const QRect r(l->mapTo(w.get(), QPoint(0, 0)), l->size());
        EXPECT_LE(r.right(), w->width()) << l->objectName().toStdString();
        // A label narrower than its text would be cut off, even though it counts as visible.
        EXPECT_GE(r.width(), l->fontMetrics().horizontalAdvance(l->text())) << l->objectName().toStdString();
        if (!previous.isNull()) {
            // right() is the last column inside a rectangle: a label 100 wide at 0 ends at 99, so
            // the next may start at 100 but not at 99. The first label has no predecessor and
            // skips this.
            EXPECT_GT(r.left(), previous.right()) << l->objectName().toStdString();
        }
        previous = r;
    }
}

TEST_F(MainWindowTest, Screenshot)
{
    saveQuestionnaire("H", "3");
    auto w = make();
    w->resize(1024, 700);
    w->Preenchimento1Click();
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(screenshots() + "/TFrmPrincipal.png")));

    // The menu, the tool bar and the tree in the picture, nothing cut off.
    EXPECT_TRUE(w->menuBar()->isVisible());
    EXPECT_TRUE(w->TreeView1->isVisible());
    const LayoutReport layout = checkLayout(w.get());
    // A report without faults means something only if widgets were really examined, so the count
    // must be above zero.
    EXPECT_GT(layout.checked, 0);
    EXPECT_EQ(layout.faults, "");
}

} // namespace
} // namespace orv::test
