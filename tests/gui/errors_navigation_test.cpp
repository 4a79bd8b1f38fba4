// The error list's double-click in the real windows: which form a line
// opens per form type, the simplified form's observations node, what stays
// open, and that an edit typed in a block opened from the list survives the
// next double-click.
#include "testing/tree_fixture.h"

#include "app/block_tree.h"
#include "errors/ui/frm_relacao_erros.h"

#include <QScrollBar>

namespace orv::test {
namespace {

// Plays out, type by type, what a double-click on a line of the error list does to the main
// window. Each jump test makes a questionnaire of type H, D or S, starts the filling in, usually
// opens a block from the tree, then double-clicks a line given by its text. The outcome is read
// from the class of the active form, the number of windows in the block area, whether the list is
// hidden, and the prompts shown. Two parameterised fixtures repeat a body over form types; the
// tests of stored values read the report back from disk.
struct LineCase {
    const char* caseName;
    const char* type;
    const char* line;
    const char* className; // "" : nothing opens
    bool hideList;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. A failure then shows the case's name instead of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.caseName; }

// TreeTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ErrorLineTest : public TreeTest, public testing::WithParamInterface<LineCase> {};

TEST_P(ErrorLineTest, OpensTheFormOfTheLine)
{
    const LineCase& c = GetParam();
    make(c.type);
    w->Preenchimento1Click();
    // Block 02 is opened first so that the double-click has something to close, whether or not a
    // new form follows.
    click(QStringLiteral("BLOCO 02"));
    const int width = w->Panel1->width();
    ASSERT_EQ(activeClass(), "TFrmBloco02");
    // Prompts from the setup are dropped here, so the emptiness check further down speaks of the
    // double-click alone.
    prompter.clear();

    doubleClick(QString::fromUtf8(c.line));

    EXPECT_EQ(activeClass(), c.className);
    EXPECT_EQ(errors->isHidden(), c.hideList);
    // The open block is closed in any case; the tree panel keeps its width.
    EXPECT_FALSE(block("TFrmBloco02"));
    // The first character decides: for "" it is the terminating zero, so no window is expected;
    // for "TFrmBloco05" it is 'T', so one is.
    EXPECT_EQ(w->blockArea->subWindowList().size(), *c.className ? 1 : 0);
    EXPECT_EQ(w->Panel1->width(), width);
    // The streamed text is evaluated only when the check fails, that is when there is a prompt at
    // index 0 to read.
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    if (*c.className) {
        QWidget* f = w->activeBlock();
        // Inside the raised edge, left of the centred header.
        EXPECT_EQ(paintedColour(f->findChild<QWidget*>(QStringLiteral("Panel1")), QPoint(4, 4)),
                  app::CorTipoForm(c.type));
    }
}

// The form type matters as much as the line: "Bloco09IN Erro: 401" opens TFrmBloco09Inter under H,
// but under D it opens nothing and the list stays up. The case names become part of the test
// names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Lines, ErrorLineTest,
    testing::Values(LineCase{"H09UNUnits", "H", "Bloco09UN Erro: 309 - Informar serviços de Hemodiálise.",
                             "TFrmBloco09Unid", true},
                    LineCase{"H09INInPatient", "H", "Bloco09IN Erro: 401 - Informar leitos.", "TFrmBloco09Inter", true},
                    LineCase{"H05", "H", "Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial.",
                             "TFrmBloco05", true},
                    LineCase{"H24", "H", "Bloco24 Erro: 307 - x", "TFrmBloco24", true},
                    LineCase{"D09INNothing", "D", "Bloco09IN Erro: 401 - Informar leitos.", "", false},
                    LineCase{"D09UNUnits", "D", "Bloco09UN Erro: 301 - x", "TFrmBloco09Unid", true},
                    LineCase{"D06Nothing", "D", "Bloco06 Erro: 314 - x", "", false},
                    LineCase{"D04", "D", "Bloco04 Erro: 301 - x", "TFrmBloco04", true},
                    LineCase{"S03", "S", "Bloco03 Erro: 354 - Informe a condição de funcionamento do estabelecimento.",
                             "TFrmBloco03", true},
                    LineCase{"S24", "S", "Bloco24 Erro: 307 - x", "TFrmBloco24", true}),
    [](const testing::TestParamInfo<LineCase>& i) { return std::string(i.param.caseName); });

// A jump can succeed without opening a form: the list is hidden although the block area ends
// empty, unlike the D cases above that open nothing and keep the list.
TEST_F(TreeTest, SimplifiedLineOfNoBlockSelectsTheObservationsNode)
{
    make("S");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 05"));
    doubleClick(QStringLiteral("Bloco07 Erro: 001 - x"));
    EXPECT_TRUE(errors->isHidden());
    // Position and caption are checked together, so a menu whose entries have shifted fails here
    // even if node 18 still exists.
    EXPECT_EQ(w->TreeView1->currentIndex(), app::nodeAtIndex(*w->treeModel, 18));
    EXPECT_EQ(w->TreeView1->currentIndex().data().toString(), QStringLiteral("BLOCO OBSERVAÇÕES"));
    // Selected, not opened.
    EXPECT_TRUE(w->blockArea->subWindowList().isEmpty());
}

TEST_F(TreeTest, SimplifiedTreeWithoutNode18SaysSo)
{
    make("S");
    w->CarregaArvore("D"); // a tree of other shape; the session stays S
    context->SessaoTipoForm = "S";
    // Everything from the third top-level row on goes, leaving two: with 10 rows, 8 are removed
    // starting at row 2.
    w->treeModel->removeRows(2, w->treeModel->rowCount() - 2);
    prompter.clear();
    doubleClick(QStringLiteral("Bloco07 Erro: 001 - x"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    // The file named follows the session's type S, not the D tree that was loaded last.
    EXPECT_NE(prompter.shown[0].text.find("menublocosS.txt"), std::string::npos);
}

// The letters XX stand where the number is read. Block 05 is already closed when the error is
// told, so the block area ends empty.
TEST_F(TreeTest, LineWithoutBlockNumberIsReportedAfterClosing)
{
    make("H");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 05"));
    prompter.clear();
    doubleClick(QStringLiteral("BlocoXX Erro: 001 - x"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Error);
    EXPECT_TRUE(w->blockArea->subWindowList().isEmpty());
}

class Block13FromListTest : public TreeTest, public testing::WithParamInterface<const char*> {};

TEST_P(Block13FromListTest, SameDisabledRowsAsFromTheTree)
{
    make(GetParam());
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 13"));
    ASSERT_TRUE(block("TFrmBloco13"));
    // The set is held by value because the form it was read from is closed by the next tree click.
    const std::set<std::string> ofTree = disabled(block("TFrmBloco13"));
    // Two empty sets would compare equal and prove nothing, so some rows must be disabled to begin
    // with.
    EXPECT_FALSE(ofTree.empty());
    click(QStringLiteral("BLOCO 02"));
    doubleClick(QStringLiteral("Bloco13 Erro: 326B - Verificar os totais de pessoal de saúde nível superior."));
    ASSERT_EQ(activeClass(), "TFrmBloco13");
    EXPECT_EQ(disabled(block("TFrmBloco13")), ofTree);
}

INSTANTIATE_TEST_SUITE_P(Types, Block13FromListTest, testing::Values("S", "D"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST_F(TreeTest, Block03OfTheSimplifiedFormFromTheListStoresSemInternacao)
{
    make("S");
    paradox::Table& t = data->tbl0104();
    ASSERT_TRUE(t.edit().isOk());
    // Starting from "1" makes sure that the "2" read from disk at the end comes from opening the
    // block.
    ASSERT_TRUE(t.setString("V033", "1").isOk());
    ASSERT_TRUE(t.post().isOk());
    w->Preenchimento1Click();
    doubleClick(QStringLiteral("Bloco03 Erro: 301 - Falta informação em algum quesito dos blocos 03 e 04."));
    ASSERT_EQ(activeClass(), "TFrmBloco03");
    EXPECT_EQ(diskReport().t(store::TableId::T0104).asString("V033"), "2");
}

TEST_F(TreeTest, ObservationsFormStaysOpenUnderTheNewBlock)
{
    make("H");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO OBSERVA"));
    // QPointer turns null when its widget is destroyed, so it tells a form that stayed open from
    // one closed and built again.
    QPointer<QWidget> obs = block("TFrmBlocoOBS");
    ASSERT_TRUE(obs);
    doubleClick(QStringLiteral("Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial."));
    EXPECT_TRUE(obs);
    EXPECT_EQ(block("TFrmBlocoOBS"), obs.data());
    EXPECT_EQ(activeClass(), "TFrmBloco05");
    // The observations form and block 05 make two; after the tree click below only block 06 is
    // left.
    EXPECT_EQ(w->blockArea->subWindowList().size(), 2);
    // The next tree click closes both.
    click(QStringLiteral("BLOCO 06"));
    EXPECT_FALSE(obs);
    EXPECT_EQ(w->blockArea->subWindowList().size(), 1);
}

TEST_F(TreeTest, EditTypedInABlockFromTheListIsKeptAcrossTheNextDoubleClick)
{
    make("H");
    w->Preenchimento1Click();
    doubleClick(QStringLiteral("Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial."));
    ASSERT_EQ(activeClass(), "TFrmBloco05");
    // The text is typed and nothing confirms it: the next double-click has to store it before it
    // closes the block.
    typeIn("TFrmBloco05", "V0502", QStringLiteral("7"));
    doubleClick(QStringLiteral("Bloco06 Erro: 314 - x"));
    ASSERT_EQ(activeClass(), "TFrmBloco06");
    // Back to block 05 from the list: the value is there.
    doubleClick(QStringLiteral("Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial."));
    ASSERT_EQ(activeClass(), "TFrmBloco05");
    // The box shows what the reopened form loaded, and the disk check shows that the value got as
    // far as the file.
    EXPECT_EQ(box("TFrmBloco05", "V0502")->text(), "7");
    EXPECT_EQ(diskReport().t(store::TableId::T0511).asString("V0502"), "7");
}

// Storing the typed text comes before closing. A 9 falls outside 1 to 7, so the jump ends there:
// block 06 stays active and the list is not hidden.
TEST_F(TreeTest, RefusedEditStopsTheDoubleClickWithItsBlockOpen)
{
    make("H");
    w->Preenchimento1Click();
    doubleClick(QStringLiteral("Bloco06 Erro: 314 - x"));
    typeIn("TFrmBloco06", "V060201", QStringLiteral("9"));
    prompter.clear();
    doubleClick(QStringLiteral("Bloco05 Erro: 302 - x"));
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown[0].text, "NÚMERO DE DIAS NA SEMANA DEVE SER ENTRE 1 E 7 !!!");
    EXPECT_EQ(activeClass(), "TFrmBloco06");
    EXPECT_FALSE(errors->isHidden());
}

// Typing "00" counts as zero. The first double-click is refused with one prompt and empties the
// box; the second finds nothing to refuse and moves on, and the field is null on disk.
TEST_F(TreeTest, ZeroTypedInABlockFromTheListIsNeverStored)
{
    make("H");
    w->Preenchimento1Click();
    doubleClick(QStringLiteral("Bloco05 Erro: 302 - x"));
    typeIn("TFrmBloco05", "V0503", QStringLiteral("00"));
    prompter.clear();
    doubleClick(QStringLiteral("Bloco06 Erro: 314 - x"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Campos com valor ZERO não são permitidos.");
    EXPECT_EQ(activeClass(), "TFrmBloco05");
    EXPECT_EQ(box("TFrmBloco05", "V0503")->text(), "");
    doubleClick(QStringLiteral("Bloco06 Erro: 314 - x"));
    EXPECT_EQ(activeClass(), "TFrmBloco06");
    EXPECT_TRUE(diskReport().t(store::TableId::T0511).isNull("V0503"));
}

TEST_F(TreeTest, DoubleClickWithoutSelectionDoesNothing)
{
    make("H");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 05"));
    errors->show();
    errors->ListBoxRelacaoErros->clear();
    // Raw mouse events go to the viewport, which is where an item view receives them; with the
    // list cleared there is no item under the point.
    QTest::mouseClick(errors->ListBoxRelacaoErros->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(errors->ListBoxRelacaoErros->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(activeClass(), "TFrmBloco05");
    EXPECT_FALSE(errors->isHidden());
}

TEST_F(TreeTest, ListWidensToItsLongestLineOnFocus)
{
    make("H");
    errors->ListBoxRelacaoErros->addItem(QStringLiteral("Bloco03 Erro: 1 - curta"));
    const QString longText = QStringLiteral("Bloco05 Erro: 305 - ") + QString(300, u'x');
    errors->ListBoxRelacaoErros->addItem(longText);
    const int expected = errors->ListBoxRelacaoErros->fontMetrics().horizontalAdvance(longText) + 100;
    // The call returns the width and also gives it to each item as its size hint, the short line
    // included, as the loop below checks.
    EXPECT_EQ(errors::AjustaLarguraLista(errors->ListBoxRelacaoErros), expected);
    for (int i = 0; i < errors->ListBoxRelacaoErros->count(); ++i)
        EXPECT_EQ(errors->ListBoxRelacaoErros->item(i)->sizeHint().width(), expected);
    errors->resize(600, 400);
    errors->show();
    settle();
    // The scroll range is the content's width less the viewport's, and the viewport is at most 600
    // wide: an expected width of 2200 must leave at least 1600 to scroll.
    EXPECT_GE(errors->ListBoxRelacaoErros->horizontalScrollBar()->maximum(), expected - 600);
}

} // namespace
} // namespace orv::test
