// The submission wizard driven as the clerk drives it, over a real data
// folder: its look and texts, the page moves and their warnings, the
// validation with the wizard's own order of the hospital halves, writing
// the archive to real folders (and failing on real small media), the
// receipt, and how it opens and closes from the main window.
#include "testing/layout_check.h"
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
using errors::TFrmRelacaoErros;
using submit::ui::TfrmGravaDisquete;

// Filled by the probe, in the order the rules ran. SetUp() empties it, and a test that validates
// several times has to empty it between the runs.
std::vector<std::string> ran; // the rule sets that ran, by name

bool probe(const check::FieldReader&, const std::vector<std::string>& args)
{
    // The second argument is a tag for the set: "@Sonda(1,H1)" notes "H1" and fires,
    // "@Sonda(0,H1)" notes the same and does not. What ran can therefore be told apart from what
    // was found.
    ran.push_back(args.size() > 1 ? args[1] : "");
    return !args.empty() && args[0] == "1";
}
// Has to come before the rule sets, which copy or read it while they are being built at program
// start.
const std::vector<check::Predicate> probes = {
    {"Sonda", probe, [](const std::vector<std::string>&) { return std::vector<std::string>{}; }}};
check::RuleSet ruleSet(std::string_view name, std::vector<check::Rule> rules)
{
    return check::RuleSet{name, std::move(rules), {}, probes};
}
// The clean and the error sets come in pairs with the same name, rule and message. They differ in
// the first probe argument, so a difference in outcome comes from the rule firing and from nothing
// else.
const check::RuleSet cleanS = ruleSet("CriticaS", {{1, "Bloco05 Erro: 302 - S", "@Sonda(0,S)"}});
const check::RuleSet errorS = ruleSet("CriticaS", {{1, "Bloco05 Erro: 302 - S", "@Sonda(1,S)"}});
const check::RuleSet cleanD = ruleSet("CriticaD", {{1, "Bloco12 Erro: 201 - D", "@Sonda(0,D)"}});
const check::RuleSet errorH1 = ruleSet("CriticaH1", {{1, "Bloco09IN Erro: 101 - H1", "@Sonda(1,H1)"}});
const check::RuleSet cleanH1 = ruleSet("CriticaH1", {{1, "Bloco09IN Erro: 101 - H1", "@Sonda(0,H1)"}});
const check::RuleSet cleanH2 = ruleSet("CriticaH2", {{1, "Bloco07 Erro: 201 - H2", "@Sonda(0,H2)"}});
const check::RuleSet errorH2 = ruleSet("CriticaH2", {{1, "Bloco07 Erro: 201 - H2", "@Sonda(1,H2)"}});

// The caption that waitForBoxes() expects on each message box of the wizard.
const std::string box = "ORV 2005 - Módulo Informante";

// Owns the error list and keeps track of one wizard at a time. Tests open it through start(), or
// through whileWriting() to begin on the writing page.
class WizardTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ran.clear();
        errors = std::make_unique<TFrmRelacaoErros>(prompter, folder);
    }
    void TearDown() override
    {
        // Before the error list, to which the wizard holds a raw pointer. If the wizard is already
        // gone the QPointer is null, and deleting null does nothing.
        delete wizard.data();
        errors.reset();
        ShellTest::TearDown();
    }

    // A wizard over a questionnaire of the given type, shown (not run
    // modally, so that the test can drive it).
    TfrmGravaDisquete& start(const std::string& type, check::RuleSets sets = {&cleanS, &cleanD, &cleanH1, &cleanH2})
    {
        saveQuestionnaire(type);
        // The form type is given twice: to the saved questionnaire above and to the session, from
        // which the program takes it without a main window having set it here.
        context->SessaoTipoForm = type;
        auto* w = new TfrmGravaDisquete(*context);
        // Reports success without posting anything. Tests that care about the posting put their
        // own function in its place.
        w->saveTables = [] { return true; };
        // A raw pointer to the fixture's list, which therefore has to outlive the wizard.
        w->FrmRelacaoErros = errors.get();
        w->ruleSets = sets;
        w->supportFolder = ORV_SHARE_DIR;
        w->show();
        // Overwriting the pointer does not delete the wizard it named before, so a test that calls
        // start() in a loop deletes the previous one first.
        wizard = w;
        return *w;
    }

    // Validated and on the "Gravacao" page, the drive box naming `destino`.
    TfrmGravaDisquete& whileWriting(const std::string& type, const std::string& target)
    {
        // Gets to the page by a real clean validation, since the wizard does not let an
        // unvalidated form through: nextClicked() leads to "Validacao", and the validation then
        // moves on to "Gravacao" by itself.
        TfrmGravaDisquete& w = start(type);
        w.nextClicked();
        w.BitBtnValidarFormularioClick();
        EXPECT_EQ(w.currentPage(), QStringLiteral("Gravacao"));
        w.ComboBoxDrive->setEditText(QString::fromStdString(target));
        // Drops the box of the successful validation, so a test sees just those raised by the
        // writing.
        prompter.clear();
        return w;
    }

    // Compares at once and does not wait. It also checks the caption of each box; one without a
    // caption is reported as "(padrão)" and fails, because the wizard is expected to set its own.
    void waitForBoxes(const std::vector<std::string>& expectedOnes)
    {
        EXPECT_EQ(texts(), expectedOnes);
        for (const store::Prompt& p : prompter.shown)
            EXPECT_EQ(p.caption.value_or("(padrão)"), box) << p.text;
    }

    // Asks each table in the opening order and then the module as a whole, so a single table left
    // closed after a write is noticed.
    bool openTables()
    {
        for (store::TableId id : store::openOrder())
            if (!data->table(id).isOpen())
                return false;
        return data->isOpen();
    }

    std::string newFolder(const std::string& name)
    {
        const std::string p = tempFolder(name);
        return p;
    }

    std::unique_ptr<TFrmRelacaoErros> errors;
    // A QPointer and not an owner, because a wizard may be destroyed on closing; it then reads as
    // null.
    QPointer<TfrmGravaDisquete> wizard;
};

// Lists hidden files and folders too, but not "." and "..". The order is whatever the file system
// gives, so the results are compared with a single name or with an earlier listing of the same
// folder.
std::vector<std::string> entries(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    return out;
}

// Takes the direct children only, in the order they were added, so labels inside nested widgets
// stay out of the comparison.
QStringList pageTexts(QWidget* page)
{
    QStringList r;
    for (QLabel* l : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        r << l->text();
    return r;
}

TEST_F(WizardTest, ShowsItsPagesWithTheirTextsWordForWord)
{
    TfrmGravaDisquete& w = start("S");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Gravação de Disquete"));
    // Equal smallest and largest sizes are what keeps the window from being resized.
    EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "fixed size";
    // The wizard is merely shown here, but its modality must already be set.
    EXPECT_NE(w.windowModality(), Qt::NonModal);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.SpeedButtonSair->toolTip(), QStringLiteral(" Sair "));
    EXPECT_EQ(w.BitBtnProximo->text(), QStringLiteral("Continua"));
    EXPECT_EQ(w.BitBtnProximo->layoutDirection(), Qt::RightToLeft) << "glyph on the right";
    EXPECT_EQ(w.BitBtnAnterior->text(), QStringLiteral("Retorna"));

    // One entry per page in page order: the object name, then its labels in child order. They are
    // compared character for character, down to the space that ends the text about the second
    // disk.
    const std::vector<std::pair<QString, QStringList>> pages = {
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
    // Fatal on a mismatch, because the loop indexes both the pages and the expected texts.
    ASSERT_EQ(w.Notebook1->count(), 4);
    for (int i = 0; i < 4; ++i) {
        QWidget* p = w.Notebook1->widget(i);
        EXPECT_EQ(p->objectName(), pages[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(pageTexts(p), pages[static_cast<std::size_t>(i)].second) << i;
    }
    EXPECT_EQ(w.validateButton->text(), QStringLiteral("Validar Formulário"));
    EXPECT_EQ(w.writeDiskButton->text(), QStringLiteral("Gravar Disquete"));
    EXPECT_EQ(w.printReceiptButton->text(), QStringLiteral("Imprimir Recibo"));
    EXPECT_TRUE(w.ComboBoxDrive->isEditable());
    EXPECT_EQ(w.AbMeter1->orientation(), Qt::Horizontal);
}

// Follows one wizard through its four pages and back. The moves use mouse clicks, so a button that
// is disabled or not connected shows up as a page that did not change.
TEST_F(WizardTest, PagesMoveOnlyPastAValidationAndBackOneAtATime)
{
    TfrmGravaDisquete& w = start("S");
    EXPECT_EQ(w.currentPage(), QStringLiteral("Apresentacao"));
    EXPECT_FALSE(w.BitBtnAnterior->isEnabled());
    EXPECT_TRUE(w.BitBtnProximo->isEnabled());
    EXPECT_FALSE(w.Validado);

    QTest::mouseClick(w.BitBtnProximo, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), QStringLiteral("Validacao"));
    EXPECT_TRUE(w.BitBtnAnterior->isEnabled());

    // The second click on "Continua" meets the guard: the page stays and a warning tells why.
    QTest::mouseClick(w.BitBtnProximo, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), QStringLiteral("Validacao")) << "not past an unvalidated form";
    waitForBoxes({"Não é possível prosseguir sem validar o Formulário."});
    EXPECT_EQ(prompter.shown.back().icon, store::PromptIcon::Warning);
    prompter.clear();

    // A clean validation does three things: it tells the clerk, sets Validado and moves on to the
    // writing page without another click.
    QTest::mouseClick(w.validateButton, Qt::LeftButton);
    waitForBoxes({"Não foram encontrados erros validando o Formulário."});
    EXPECT_EQ(prompter.shown.back().icon, store::PromptIcon::Information);
    EXPECT_TRUE(w.Validado);
    EXPECT_EQ(w.currentPage(), QStringLiteral("Gravacao"));
    EXPECT_FALSE(w.FrmAguarde) << "the please-wait window is gone";
    EXPECT_FALSE(errors->isVisible());
    prompter.clear();

    // Going back does not undo the validation, so the click on "Continua" after it passes without
    // a warning.
    QTest::mouseClick(w.BitBtnAnterior, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), QStringLiteral("Validacao"));
    QTest::mouseClick(w.BitBtnProximo, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), QStringLiteral("Gravacao")) << "the validation is remembered";
    // Nothing written: "Gravacao" is passed all the same.
    QTest::mouseClick(w.BitBtnProximo, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), QStringLiteral("Impressao"));
    EXPECT_FALSE(w.BitBtnProximo->isEnabled()) << "the last page";
    EXPECT_TRUE(prompter.shown.empty());

    // Leaving the last page has to enable "Continua" again, which had been disabled there.
    QTest::mouseClick(w.BitBtnAnterior, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), QStringLiteral("Gravacao"));
    EXPECT_TRUE(w.BitBtnProximo->isEnabled());
    QTest::mouseClick(w.BitBtnAnterior, Qt::LeftButton);
    QTest::mouseClick(w.BitBtnAnterior, Qt::LeftButton);
    EXPECT_EQ(w.currentPage(), QStringLiteral("Apresentacao"));
    EXPECT_FALSE(w.BitBtnAnterior->isEnabled());
}

TEST_F(WizardTest, ValidationRunsTheRuleSetsOfTheFormTypeInTheWizardsOrder)
{
    // `expectedRan` tells which sets were evaluated and `list` what they found; the two differ
    // when a set runs clean.
    struct WizardCase {
        const char* type;
        check::RuleSets sets;
        std::vector<std::string> expectedRan;
        QStringList list;
    };
    // In the first case errorH2 would fire if it ran, so its absence from both columns shows that
    // it was skipped. The main window's check differs here, as it runs both halves in any case. In
    // the third case the hospital sets would fire too, and must not run for "S".
    const std::vector<WizardCase> cases = {
        // The first half found errors: the second half does not run.
        {"H", {&cleanS, &cleanD, &errorH1, &errorH2}, {"H1"}, {"Bloco09IN Erro: 101 - H1"}},
        {"H", {&cleanS, &cleanD, &cleanH1, &errorH2}, {"H1", "H2"}, {"Bloco07 Erro: 201 - H2"}},
        {"S", {&errorS, &cleanD, &errorH1, &errorH2}, {"S"}, {"Bloco05 Erro: 302 - S"}},
    };
    for (const WizardCase& c : cases) {
        ran.clear();
        prompter.clear();
        // Hidden between the cases, so that finding it visible below is the work of this
        // validation and not of the one before.
        errors->hide();
        delete wizard.data();
        TfrmGravaDisquete& w = start(c.type, c.sets);
        w.nextClicked();
        w.BitBtnValidarFormularioClick();
        EXPECT_EQ(ran, c.expectedRan) << c.type;
        QStringList list;
        for (int i = 0; i < errors->ListBoxRelacaoErros->count(); ++i)
            list << errors->ListBoxRelacaoErros->item(i)->text();
        EXPECT_EQ(list, c.list) << c.type;
        EXPECT_TRUE(errors->isVisible()) << "the list is shown";
        EXPECT_FALSE(errors->isModal());
        EXPECT_FALSE(w.Validado);
        EXPECT_EQ(w.currentPage(), QStringLiteral("Validacao"));
        // Errors are reported by the list alone; a box as well would have to be dismissed first.
        EXPECT_TRUE(prompter.shown.empty()) << c.type;
    }
}

TEST_F(WizardTest, ValidationPostsFirstAndStopsWhenPostingFails)
{
    TfrmGravaDisquete& w = start("S");
    int posts = 0;
    // Counts the calls and reports a failure, in place of the function from start() that succeeds.
    w.saveTables = [&] {
        ++posts;
        return false;
    };
    w.nextClicked();
    w.BitBtnValidarFormularioClick();
    // Exactly one attempt: a failed posting is neither skipped nor tried again.
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(ran.empty()) << "no rule runs after a failed posting";
    EXPECT_FALSE(w.Validado);
}

TEST_F(WizardTest, WritesTheArchiveOfTheFormTypeWithTheTablesClosedMeanwhile)
{
    // Each type has its own archive name, and the tables are written and reopened once per turn
    // with a new wizard and a new target.
    for (const auto& [type, name] :
         std::vector<std::pair<std::string, std::string>>{{"D", "DIAG.ZIP"}, {"S", "SIMP.ZIP"}, {"H", "HOSP.ZIP"}}) {
        delete wizard.data();
        const std::string target = newFolder("pendrive" + type);
        TfrmGravaDisquete& w = whileWriting(type, target);
        // Collects, at each movement of the progress bar, whether the tables were open. The slot
        // runs inside the write itself, which is the one moment when their being closed can be
        // observed.
        std::vector<bool> openDuring;
        QObject::connect(w.AbMeter1, &QProgressBar::valueChanged,
                         [&] { openDuring.push_back(data->tblCad().isOpen()); });
        QTest::mouseClick(w.writeDiskButton, Qt::LeftButton);

        waitForBoxes({"Disquete gravado com sucesso."});
        // The archive is the only entry, so no temporary file stays on the medium.
        EXPECT_EQ(entries(target), std::vector<std::string>{name}) << type;
        // An empty string means that no difference was found between the archive and the data
        // folder.
        EXPECT_EQ(submit::compareWithFolder(paradox_test::readBytes(target + "/" + name), folder), "") << type;
        // Without at least one reading, finding no open table below would prove nothing.
        ASSERT_FALSE(openDuring.empty());
        EXPECT_EQ(std::count(openDuring.begin(), openDuring.end(), true), 0) << "closed during the write";
        EXPECT_EQ(w.AbMeter1->value(), 100);
        EXPECT_TRUE(openTables()) << "reopened afterwards";
        // Read through the reopened table, which shows that it is usable again and on the right
        // record.
        EXPECT_EQ(data->tblCad().asString("TIPO_FORM"), type);
        EXPECT_EQ(w.currentPage(), QStringLiteral("Impressao")) << "advanced as Continua does";
    }
}

TEST_F(WizardTest, AnEditStillOpenIsPostedBeforeTheTablesCloseAndReachesTheArchive)
{
    const std::string target = newFolder("pendrive");
    TfrmGravaDisquete& w = whileWriting("S", target);
    // Puts the program's own posting in place of the one from start(), which does nothing.
    w.saveTables = [this] { return GravaTabelas(*context); };
    paradox::Table& cad = data->tblCad();
    // The edit is left open with no post(), so the new name reaches the file only if the wizard
    // posts before it closes the tables.
    ASSERT_TRUE(cad.edit().isOk());
    ASSERT_TRUE(cad.setString("V021", "Posto Novo").isOk());
    w.writeDiskClicked();
    waitForBoxes({"Disquete gravado com sucesso."});
    // Read after the tables were closed and opened again, so the value comes from what was posted
    // and not from an edit still pending.
    EXPECT_EQ(data->tblCad().asString("V021"), "Posto Novo");
    const std::string file = paradox_test::readBytes(target + "/SIMP.ZIP");
    EXPECT_EQ(submit::compareWithFolder(file, folder), "");
    // Takes the table out of the archive with the unzip tool, so the check does not rest on the
    // program's own reading of its archive. The name is plain ASCII and can be searched for in the
    // raw bytes.
    const std::string inFile = capture("unzip -p " + shellQuote(target + "/SIMP.ZIP") + " T_CAD.DB");
    EXPECT_NE(inFile.find("Posto Novo"), std::string::npos);
}

TEST_F(WizardTest, ATargetThatIsNotEmptyIsRefusedAndNothingIsTouched)
{
    struct WizardCase {
        const char* what;
        std::function<void(const std::string&)> prepare;
    };
    // Each case leaves one kind of entry. A hidden file of no bytes and an empty folder count as
    // content, although a plain listing or a look at the space used would miss them.
    const std::vector<WizardCase> cases = {
        {"a file", [](const std::string& d) { paradox_test::writeBytes(d + "/leia.txt", "x"); }},
        {"a hidden file", [](const std::string& d) { paradox_test::writeBytes(d + "/.oculto", ""); }},
        {"only a folder", [](const std::string& d) { fs::create_directories(d + "/pasta"); }},
    };
    for (const WizardCase& c : cases) {
        delete wizard.data();
        const std::string target = newFolder("cheio");
        c.prepare(target);
        // Listed after the preparation and before the wizard, as the state that the refused write
        // must leave.
        const auto before = entries(target);
        TfrmGravaDisquete& w = whileWriting("S", target);
        // Any movement of the progress bar counts as the write having begun, and the tables are
        // closed for the write.
        bool closedIt = false;
        QObject::connect(w.AbMeter1, &QProgressBar::valueChanged, [&] { closedIt = true; });
        w.writeDiskClicked();
        waitForBoxes({"O disquete para gravação dos dados deve estar vazio."});
        EXPECT_EQ(prompter.shown.back().icon, store::PromptIcon::Warning) << c.what;
        EXPECT_EQ(entries(target), before) << c.what;
        EXPECT_FALSE(closedIt) << c.what << ": the tables were never closed";
        EXPECT_TRUE(openTables());
        EXPECT_EQ(w.currentPage(), QStringLiteral("Gravacao"));
    }
}

// Shared by the failures below: the clerk gets the same text whether the medium is full, read-only
// or not there.
const std::string failed =
    "Não foi possível gravar o disquete.\nFavor verificar se os dados informados estão corretos.";

// Uses small mounted file systems, so the errors come from the operating system and are not
// simulated.
TEST_F(WizardTest, AFullOrReadOnlyMediumFailsLeavingNothingAndTheTablesOpen)
{
    struct WizardCase {
        const char* what;
        std::string options;
        bool readOnly;
    };
    // The first medium takes files but has just 4 KiB of room, so the write breaks off part of the
    // way. The second refuses writing from the start, whatever its size.
    for (const WizardCase& c : {WizardCase{"full", "size=4k", false}, WizardCase{"read-only", "size=1m", true}}) {
        delete wizard.data();
        const std::string target = newFolder("midia");
        TmpfsMount media(target, c.options, c.readOnly);
        // Mounting can be refused on the machine that runs the tests; that is no fault of the
        // wizard, so the test is skipped.
        if (!media.mounted)
            GTEST_SKIP() << "mounting a small file system needs root";
        TfrmGravaDisquete& w = whileWriting("H", target);
        w.writeDiskClicked();
        waitForBoxes({failed});
        EXPECT_EQ(prompter.shown.back().icon, store::PromptIcon::Error);
        // A write that broke off must not leave part of an archive, which could be taken for a
        // good one and would also make the medium count as not empty at the next attempt.
        EXPECT_TRUE(entries(target).empty()) << c.what;
        EXPECT_TRUE(openTables()) << c.what;
        EXPECT_EQ(w.currentPage(), QStringLiteral("Gravacao")) << c.what;
        // The bar goes back to the start and does not stay where the write stopped.
        EXPECT_EQ(w.AbMeter1->value(), 0);
    }
}

TEST_F(WizardTest, AMediumThatCannotBeReadIsAFailureNotAnEmptyOne)
{
    // The folder does not exist, so listing it fails. That must not be read as "no entries", which
    // would let the write go ahead, and the folder must not be created along the way either.
    TfrmGravaDisquete& w = whileWriting("S", folder + "/nao-existe");
    w.writeDiskClicked();
    waitForBoxes({failed});
    EXPECT_FALSE(fs::exists(folder + "/nao-existe"));
    EXPECT_TRUE(openTables());
}

TEST_F(WizardTest, TheDriveBoxOffersMediaByFolderAndTakesATypedFolder)
{
    TfrmGravaDisquete& w = start("S");
    // Drops whatever media the machine running the test happens to have.
    w.ComboBoxDrive->clear();
    // The item shows a caption and carries the bare folder as its data, so choosing it must give
    // the data and not the text with the label.
    w.ComboBoxDrive->addItem(QStringLiteral("/media/ana/PENDRIVE  (PENDRIVE)"), QStringLiteral("/media/ana/PENDRIVE"));
    w.ComboBoxDrive->setCurrentIndex(0);
    EXPECT_EQ(w.targetFolder(), "/media/ana/PENDRIVE");
    // Changing the text of an editable box leaves its current item as it was. The item's data is
    // therefore still there and must give way to what was typed.
    w.ComboBoxDrive->setEditText(QStringLiteral("/tmp/envio"));
    EXPECT_EQ(w.targetFolder(), "/tmp/envio");
}

TEST(Drives, RemovableDisksAreToldFromTheirBlockDevice)
{
    paradox_test::TempDir sys;
    // Builds one disk with one partition the way Linux lays them out under /sys: the real
    // directory lies under devices/ along its bus path, the partition is a folder inside it, and
    // block/ and class/block/ hold links. Following the link of a partition thus leads to its disk
    // and to the bus it hangs from.
    auto disk = [&](const std::string& name, const std::string& path, const std::string& removable) {
        const fs::path dev = fs::path(sys.path) / "devices" / path / "block" / name;
        fs::create_directories(dev / (name + "1"));
        paradox_test::writeBytes((dev / "removable").string(), removable + "\n");
        // The `partition` file is what tells a partition's folder from that of a whole disk.
        paradox_test::writeBytes((dev / (name + "1") / "partition").string(), "1\n");
        fs::create_directories(fs::path(sys.path) / "block");
        fs::create_directories(fs::path(sys.path) / "class" / "block");
        fs::create_directory_symlink(dev, fs::path(sys.path) / "block" / name);
        fs::create_directory_symlink(dev, fs::path(sys.path) / "class" / "block" / name);
        fs::create_directory_symlink(dev / (name + "1"), fs::path(sys.path) / "class" / "block" / (name + "1"));
    };
    disk("sda", "pci0000:00/0000:00:1f.2/ata1/host0", "0");
    disk("sdb", "pci0000:00/0000:00:14.0/usb1/1-1/host6", "1");
    disk("sdc", "pci0000:00/0000:00:14.0/usb2/2-1/host7", "0"); // a USB disk that says 0
    // The card reports 0 like the fixed disk and is still expected to count as removable. The
    // helper forms a partition's name by adding "1", which is why the case below asks for
    // "mmcblk01".
    disk("mmcblk0", "platform/mmc_host/mmc0/mmc0:0001", "0");
    disk("fd0", "platform/floppy.0", "1");
    // Devices are asked for with and without "/dev/", as partitions and as whole disks. The nvme
    // name is not in the tree, and one with a path in it is no device name; both must give false
    // and not an error.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/dev/sda1", false}, {"sda", false},     {"/dev/sdb1", true},       {"sdb", true},     {"/dev/sdc1", true},
        {"mmcblk01", true},   {"/dev/fd0", true}, {"/dev/nvme0n1p1", false}, {"../sda", false}, {"", false},
    };
    for (const auto& [device, expected] : cases)
        EXPECT_EQ(submit::ui::isRemovableDevice(device, sys.path), expected) << device;
    // The label follows the folder in brackets after two spaces; a medium without a label shows
    // the folder alone.
    EXPECT_EQ(submit::ui::mediumCaption({"/media/ana/X", "X", "/dev/sdb1"}), "/media/ana/X  (X)");
    EXPECT_EQ(submit::ui::mediumCaption({"/mnt/f", "", "/dev/fd0"}), "/mnt/f");
}

TEST_F(WizardTest, TheReceiptCarriesTheModuleTitleAndTheRecordTheSameEachTime)
{
    TfrmGravaDisquete& w = start("H");
    paradox::Table& cad = data->tblCad();
    // Fills some fields of the saved record and posts them, so the receipt has known values to
    // show. NUMCAD and V028, checked below, are not set here and come from the saved
    // questionnaire.
    ASSERT_TRUE(cad.edit().isOk());
    ASSERT_TRUE(cad.setString("V021", "Hospital São José").isOk());
    ASSERT_TRUE(cad.setString("V027", "01001000").isOk());
    ASSERT_TRUE(cad.setString("V029DDD", "11").isOk());
    ASSERT_TRUE(cad.setString("V029TEL", "32145678").isOk());
    ASSERT_TRUE(cad.post().isOk());

    std::vector<std::string> pdfTexts;
    std::vector<report::Document> models;
    const std::string output = screenshots();
    // Takes the place of the preview window: the receipt goes to a PDF, and the laid-out document
    // is kept so that its fields can be checked by name.
    w.showReceipt = [&](submit::TRptRecibo& r) {
        const std::string pdf = output + "/TRptRecibo.pdf";
        report::Document model;
        // A fatal assertion leaves just this function and not the test. The count checked after
        // the two calls is what stops the test when a receipt failed.
        ASSERT_EQ(report::printToPdf(r.reports(), pdf, &model).message(), "");
        models.push_back(model);
        pdfTexts.push_back(pdfText(pdf));
        EXPECT_EQ(pdfInfo(pdf).pages, 1);
    };
    w.printReceiptClicked();
    // Printed again from the same wizard, to show that nothing left over from the first receipt
    // gets into the second.
    w.printReceiptClicked();
    ASSERT_EQ(pdfTexts.size(), 2u);
    EXPECT_EQ(pdfTexts[0], pdfTexts[1]) << "printing twice gives the same text";

    // at() throws if there is no page at all, which ends the test with a clear failure.
    const report::Page& p = models[0].pages.at(0);
    EXPECT_TRUE(p.labelWith("ORV  -  Módulo Ambulatorial / Hospitalar"));
    EXPECT_TRUE(p.labelWith("PROTOCOLO DE ENTREGA DE DISQUETE"));
    EXPECT_TRUE(p.labelWith("PREENCHIMENTO EXCLUSIVO DO ZOLT"));
    EXPECT_TRUE(p.labelWith("ZOLT"));
    for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{{"NUMCAD", "0211000001"},
                                                                                       {"V028", "11222333000181"},
                                                                                       {"V021", "Hospital São José"},
                                                                                       {"V027", "01001000"},
                                                                                       {"V029DDD", "11"},
                                                                                       {"V029TEL", "32145678"}}) {
        // Null when the page has no field of that name, hence the fatal check before it is used.
        const report::PageText* t = p.textNamed(field);
        ASSERT_TRUE(t) << field;
        EXPECT_EQ(t->text, value) << field;
    }
    for (const char* label : {"Número Cadastral :", "CNPJ :", "Nome :", "Razão Social :", "Logradouro :", "Número :",
                              "Complemento :", "Bairro :", "CEP :", "Telefone :", "FAX :", "UF :", "Município :",
                              "Distrito :", "Subdistrito:", "Setor Censitário :"})
        EXPECT_TRUE(p.labelWith(label)) << label;
    EXPECT_TRUE(models[0].problems.empty()) << models[0].problems.front();
    EXPECT_NE(folded(pdfTexts[0]).find("Hospital São José"), std::string::npos);

    int status = -1;
    // Turns the PDF into a picture for the screenshots. With -singlefile the tool adds no page
    // number, so the name is exactly the one looked for below.
    capture("pdftoppm -r 60 -png -singlefile " + shellQuote(output + "/TRptRecibo.pdf") + " " +
                shellQuote(output + "/TRptRecibo"),
            &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(output + "/TRptRecibo.png"));
}

TEST_F(WizardTest, TheReceiptOfAnotherRecordIsBlankAndOfOtherTypesNamesTheirModule)
{
    for (const auto& [type, title] : std::vector<std::pair<std::string, std::string>>{
             {"D", "ORV  -  Módulo Diagnose / Terapia"}, {"S", "ORV  -  Módulo Simplificado"}}) {
        delete wizard.data();
        TfrmGravaDisquete& w = start(type);
        std::vector<report::Document> models;
        // Lays the receipt out in memory and writes no file, since the titles are all that is
        // checked.
        w.showReceipt = [&](submit::TRptRecibo& r) { models.push_back(report::layOut(r.reports())); };
        w.printReceiptClicked();
        ASSERT_EQ(models.size(), 1u);
        EXPECT_TRUE(models[0].pages.at(0).labelWith(title)) << type;
    }
    // The query compares values as data: a CNPJ that matches no record
    // (quotes and all) finds nothing, and nothing breaks.
    submit::QueryRecibo q;
    q.NUMCAD = "0211000001";
    q.CNPJ = "' OR '1'='1";
    // A query that matches nothing still opens successfully; found() is what tells the two apart.
    ASSERT_TRUE(q.open(data->tblCad()));
    EXPECT_FALSE(q.found());
    // Asking for a field of an empty result gives an empty text, which is what lets the receipt
    // come out blank.
    EXPECT_EQ(q.value(0, "V021"), "");
}

TEST_F(WizardTest, TheReceiptIsShownInThePrintPreviewAndTheWizardWaitsForIt)
{
    TfrmGravaDisquete& w = start("H");
    bool preview = false;
    int pages = -1;
    // Queued before the call below, because that call does not return while the preview is open.
    // The function then runs inside the preview's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        // With no preview to be found the function just leaves, and `preview` stays false for the
        // check below.
        if (!d)
            return;
        preview = true;
        if (auto* v = d->findChild<QPrintPreviewWidget*>())
            pages = v->pageCount();
        // Ends the preview's loop; without it the call would never return.
        d->reject();
    });
    w.printReceiptClicked();
    EXPECT_TRUE(preview);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(WizardTest, ScreenshotsOfTheFourPages)
{
    TfrmGravaDisquete& w = start("H");
    w.ComboBoxDrive->setEditText(QStringLiteral("/media/ana/PENDRIVE"));
    const std::string d = screenshots();
    // Each page with what the clerk uses on it, all of it shown whole.
    const struct {
        const char* page;
        std::vector<QWidget*> shown;
    } pages[] = {
        {"Apresentacao", {w.SpeedButtonSair, w.BitBtnProximo}},
        {"Validacao", {w.validateButton, w.BitBtnAnterior, w.BitBtnProximo}},
        {"Gravacao", {w.ComboBoxDrive, w.folderButton, w.writeDiskButton, w.BitBtnAnterior}},
        {"Impressao", {w.printReceiptButton, w.BitBtnAnterior}},
    };
    ASSERT_EQ(w.Notebook1->count(), static_cast<int>(std::size(pages)));
    // Walked through as the clerk walks: the validation is a real run, and
    // a clean one moves on to the writing page by itself.
    for (int i = 0; i < w.Notebook1->count(); ++i) {
        // The first page needs no move. The second and the fourth are reached by "Continua", and
        // the third by the validation, which moves on by itself.
        if (i == 1 || i == 3) {
            QTest::mouseClick(w.BitBtnProximo, Qt::LeftButton);
        } else if (i == 2) {
            QTest::mouseClick(w.validateButton, Qt::LeftButton);
            waitForBoxes({"Não foram encontrados erros validando o Formulário."});
            prompter.clear();
            EXPECT_TRUE(w.Validado);
        }
        QApplication::processEvents();
        const QString name = w.currentPage();
        EXPECT_EQ(name, QString::fromLatin1(pages[i].page));
        // The page name is part of the file name, so the four pictures do not overwrite one
        // another.
        EXPECT_TRUE(w.grab().save(QString::fromStdString(d) + "/TfrmGravaDisquete_" + name + ".png"));
        for (QWidget* shown : pages[i].shown)
            EXPECT_TRUE(shown->isVisible()) << pages[i].page << ": " << shown->objectName().toStdString();
        const LayoutReport layout = checkLayout(&w);
        // A check that looked at no widget would also report no faults.
        EXPECT_GT(layout.checked, 0);
        EXPECT_EQ(layout.faults, "") << pages[i].page;
    }
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.front().text;
}

// The main window's side: a fresh wizard each time, shown modally, gone
// (and its reference empty) once closed, and closed by a double-click in
// the error list.
class WizardShellTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // Saved and entered in the session before the main window is built, so the window starts
        // on a questionnaire of a known type.
        saveQuestionnaire("S");
        context->SessaoTipoForm = "S";
        mainWindow = std::make_unique<app::TFrmPrincipal>(*context);
        mainWindow->setErrorList(errors.get());
        // The set for "S" finds an error, so a validation in the wizard opens the list that the
        // double-click test needs.
        mainWindow->ruleSets = {&errorS, &cleanD, &cleanH1, &errorH2};
        mainWindow->show();
    }
    void TearDown() override
    {
        // The main window goes first, since it holds a raw pointer to the error list that the base
        // destroys. These tests get their wizards from the main window and not from start(), so
        // the base finds none of its own to delete.
        mainWindow.reset();
        WizardTest::TearDown();
    }
    static void clearDeferred()
    {
        // Handles the ordinary events first, such as those of closing, and then the queued
        // deletions, which processEvents() leaves waiting when no event loop is running.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<app::TFrmPrincipal> mainWindow;
};

TEST_F(WizardShellTest, OpensModallyAFreshWizardAndForgetsItWhenClosed)
{
    QPointer<TfrmGravaDisquete> seen;
    bool modal = false;
    QString page;
    // Stays at -1 if nothing was measured, which the check for at least 0 below catches; a plain
    // upper limit would accept it.
    int centre = -1; // how far the wizard's centre is from the main window's
    // Runs once the modal loop has started: looks, then leaves by "Sair".
    QTimer::singleShot(0, [&] {
        // The pointer follows the wizard, so it can still be asked after the window is gone.
        seen = qobject_cast<TfrmGravaDisquete*>(QApplication::activeModalWidget());
        if (!seen)
            return;
        modal = seen->isModal();
        page = seen->currentPage();
        centre = (seen->frameGeometry().center() - mainWindow->frameGeometry().center()).manhattanLength();
        // Leaves from the second page, so that "Sair" is shown to work away from the start as
        // well.
        seen->nextClicked();
        QTest::mouseClick(seen->SpeedButtonSair, Qt::LeftButton);
    });
    // Blocks until the wizard closes, so the function queued above has to do the closing.
    mainWindow->writeDiskTriggered();
    ASSERT_TRUE(modal);
    EXPECT_EQ(page, QStringLiteral("Apresentacao"));
    EXPECT_GE(centre, 0);
    EXPECT_LE(centre, 2) << "centred on the main window";
    clearDeferred();
    EXPECT_FALSE(seen) << "destroyed on closing";
    EXPECT_FALSE(mainWindow->writeDiskWizard) << "the reference is cleared";

    // The close box does the same, and the next opening starts afresh.
    TfrmGravaDisquete* w = mainWindow->makeWizard();
    w->show();
    w->nextClicked();
    // Set by hand to leave a trace in this wizard. With the page already moved, a second opening
    // that reused the same object would show both.
    w->Validado = true;
    w->close();
    clearDeferred();
    EXPECT_FALSE(mainWindow->writeDiskWizard);
    TfrmGravaDisquete* other = mainWindow->makeWizard();
    other->show();
    EXPECT_EQ(other->currentPage(), QStringLiteral("Apresentacao"));
    EXPECT_FALSE(other->Validado);
    // The form type is taken from the session again for the new wizard.
    EXPECT_EQ(other->TipoFormWizard, "S");
}

TEST_F(WizardShellTest, ADoubleClickInTheErrorListClosesTheWizard)
{
    TfrmGravaDisquete* w = mainWindow->makeWizard();
    w->show();
    w->nextClicked();
    // The one rule of errorS fires, which opens the list with a single row and leaves the wizard
    // open beside it.
    w->BitBtnValidarFormularioClick();
    ASSERT_TRUE(errors->isVisible());
    ASSERT_EQ(errors->ListBoxRelacaoErros->count(), 1);
    // Called with the row's text, just as a double-click would hand it over, so the test does not
    // depend on where the row lies on screen.
    mainWindow->ListBoxRelacaoErrosDblClick(errors->ListBoxRelacaoErros->item(0)->text());
    clearDeferred();
    // Checked after the queued deletions have been carried out, because closing the wizard does
    // not clear the reference until it is destroyed.
    EXPECT_FALSE(mainWindow->writeDiskWizard);
}

} // namespace
} // namespace orv::test
