// The block tree in the real main window: loading the tree of the form
// type, the click that leaves one block for another (zero guard, posting,
// closing, panel width, label), AbreBloco's per-block steps and the form
// type's adjustments, driven with the mouse and the keyboard.
#include "testing/layout_check.h"
#include "testing/tree_fixture.h"

#include "app/block_tree.h"
#include "entry/forms/advertencias.h"
#include "entry/forms/block_forms.h"
#include "ui/db_check_box.h"
#include "ui/db_radio_group.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <fstream>

namespace orv::test {
namespace {

// Drives the main window's block tree and judges the result by which form is open, what the
// prompter showed and what the tables hold. A window test first calls make with a form type, then
// Preenchimento1Click or its action, which loads the tree and opens the instructions; only then
// are there nodes to click. Leaving a block can be refused with a message, so several tests clear
// the prompter just before the click they judge. The parameterized classes run one body over form
// types or blocks, while OwnTreeTest points the window at tree files it writes itself.
class TreeLoadTest : public TreeTest, public testing::WithParamInterface<const char*> {};

TEST_P(TreeLoadTest, PreenchimentoShowsTheTreeAndTheInstructions)
{
    const std::string type = GetParam();
    app::TFrmPrincipal& j = make(type);
    EXPECT_TRUE(j.fillInAction->isEnabled());
    // Goes through the menu action, so its connection is covered as well; the tests further down
    // call Preenchimento1Click directly.
    j.fillInAction->trigger();
    settle();

    // The shipped file is parsed a second time, apart from the window, so the model can be
    // compared with what the loader found in it.
    const app::TreeFile file = app::loadTreeFile(std::string(ORV_SHARE_DIR) + "/" + app::treeFileName(type));
    int nodes = 0;
    // nodeAtIndex numbers the nodes in file order, children included, and gives an invalid index
    // past the last one. Counting up to that point counts the whole tree, where rowCount would
    // give the top level alone.
    while (app::nodeAtIndex(*j.treeModel, nodes).isValid())
        ++nodes;
    EXPECT_EQ(nodes, static_cast<int>(file.nodes.size()));
    EXPECT_FALSE(j.Panel1->isHidden());
    // Loading leaves the first node current, which goes with the instructions form expected to be
    // open below.
    EXPECT_EQ(j.TreeView1->currentIndex(), app::nodeAtIndex(*j.treeModel, 0));
    for (int n = 0; n < nodes; ++n) {
        const QModelIndex i = app::nodeAtIndex(*j.treeModel, n);
        if (j.treeModel->hasChildren(i)) {
            EXPECT_TRUE(j.TreeView1->isExpanded(i)) << n;
        }
    }
    EXPECT_EQ(activeClass(), "TFrmAdvertencias");
    auto* instructions =
        qobject_cast<entry::TFrmAdvertencias*>(j.blockArea->openForm(QStringLiteral("TFrmAdvertencias")));
    ASSERT_TRUE(instructions);
    // In the panel's margin, beside its first picture.
    EXPECT_EQ(paintedColour(instructions->panForm(), QPoint(6, 6)), app::CorTipoForm(type));

    // A successful load turns the commands round: filling in can't be started twice, while
    // transmitting and validating become possible. The tests of failed loads further down expect
    // the opposite state.
    EXPECT_FALSE(j.fillInAction->isEnabled());
    EXPECT_TRUE(j.SBTransmite->isEnabled());
    EXPECT_TRUE(j.SBValidaInformacoes->isEnabled());
    EXPECT_EQ(context->SessaoTipoForm, type);
    EXPECT_EQ(context->SessaoNumCad, "0211000001");
    EXPECT_EQ(context->SessaoCNPJ, "11222333000181");
    EXPECT_EQ(j.lblNrCadastro->text(), "Nr. Cad.: 0211000001");
    EXPECT_EQ(j.lblEstabelecimento->text(), "Tipo Estab.: Único");

    ASSERT_TRUE(j.formTypeLabelWidget);
    EXPECT_EQ(j.formTypeLabelWidget->text(), app::formTypeLabel(type));
    EXPECT_TRUE(j.BarraFerramentas->isAncestorOf(j.formTypeLabelWidget));
    EXPECT_TRUE(j.formTypeLabelWidget->isVisible());
    EXPECT_TRUE(j.formTypeLabelWidget->font().bold());
    // The label is looked up by object name under the toolbar, so a second one left behind there
    // would be counted even though formTypeLabelWidget points to one label.
    EXPECT_EQ(j.BarraFerramentas->findChildren<QLabel*>(QStringLiteral("lblTipoForm")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, TreeLoadTest, testing::Values("H", "D", "S"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST(TreeLook, LabelsAndColoursOfTheFormTypes)
{
    EXPECT_EQ(app::formTypeLabel("H"), "AMB./HOSP.");
    EXPECT_EQ(app::formTypeLabel("D"), "SADT");
    EXPECT_EQ(app::formTypeLabel("S"), "SIMPLIFICADO");
    // "E" shares the label of "S", and an empty type gets the same colour as "S" below, so neither
    // function may assume that its argument is H, D or S.
    EXPECT_EQ(app::formTypeLabel("E"), "SIMPLIFICADO");
    EXPECT_EQ(app::CorTipoForm("H"), QColor(255, 219, 136));
    EXPECT_EQ(app::CorTipoForm("D"), QColor(255, 230, 255));
    EXPECT_EQ(app::CorTipoForm("S"), QColor(207, 224, 207));
    EXPECT_EQ(app::CorTipoForm(""), QColor(207, 224, 207));
}

// A tree file of our own in a support folder of our own.
class OwnTreeTest : public TreeTest {
protected:
    // Sets support anew on each call. A window keeps its own copy of the path, so one made earlier
    // must have supportFolder assigned again after a second call.
    void writeFile(const std::string& type, const std::string& bytes)
    {
        support = tempFolder("apoio");
        // Binary mode keeps the tabs and line ends as given, since the leading characters decide a
        // node's level. The stream is a temporary, so the file is flushed and closed by the end of
        // this statement, before the window reads it.
        std::ofstream(support + "/" + app::treeFileName(type), std::ios::binary) << bytes;
    }
    // Call writeFile first: this hands the current value of support to the window. The folder is
    // replaced after make and before the tree is loaded, because the load is what reads it.
    app::TFrmPrincipal& makeWith(const std::string& type)
    {
        app::TFrmPrincipal& j = make(type);
        j.supportFolder = QString::fromStdString(support);
        return j;
    }
    std::string support;
};

// The caption is matched without regard to case, and what follows the block number is free text
// for block 05. For block 09 the rest matters: the node with "unidades" and the one with "leitos"
// must open two different forms.
TEST_F(OwnTreeTest, CaptionsInAnyCaseOpenTheirBlock)
{
    writeFile("H", "Instruções\n\tbloco 05 - qualquer título\n\tBloco 09 - unidades diversas\n\tBLOCO 09 - leitos\n"
                   "bloco observações\n");
    app::TFrmPrincipal& j = makeWith("H");
    j.Preenchimento1Click();
    settle();
    click(QStringLiteral("bloco 05"));
    EXPECT_EQ(activeClass(), "TFrmBloco05");
    click(QStringLiteral("Bloco 09 - unidades"));
    EXPECT_EQ(activeClass(), "TFrmBloco09Unid");
    click(QStringLiteral("BLOCO 09 - leitos"));
    EXPECT_EQ(activeClass(), "TFrmBloco09Inter");
    click(QStringLiteral("bloco observa"));
    EXPECT_EQ(activeClass(), "TFrmBlocoOBS");
    // Four blocks were opened one after another, yet one subwindow remains, so each switch closed
    // the block it left.
    EXPECT_EQ(j.blockArea->subWindowList().size(), 1);
}

TEST_F(OwnTreeTest, NodesHangByTheirLevelAndKeepTheFileOrder)
{
    // The levels here are A 0, B 1, C 2, D 1, E 0 and F 2. A leading space counts as a level just
    // as a tab does, which is why the space and tab before F make two. D goes back up to A after
    // the deeper C, which checks that the parent is found by level and not taken from the line
    // before.
    writeFile("D", "A\n\tB\n\t\tC\n\tD\nE\n \tF\n");
    app::TFrmPrincipal& j = makeWith("D");
    ASSERT_FALSE(j.CarregaArvore("D")); // F is two levels under E
    const QStringList order = {"A", "B", "C", "D", "E"};
    for (int n = 0; n < order.size(); ++n)
        EXPECT_EQ(app::nodeAtIndex(*j.treeModel, n).data().toString(), order[n]) << n;
    // F was refused, so the indexes end at 4; the five nodes read before it stay in the model.
    EXPECT_FALSE(app::nodeAtIndex(*j.treeModel, 5).isValid());
    auto parent = [&](int n) { return app::nodeAtIndex(*j.treeModel, n).parent().data().toString(); };
    EXPECT_EQ(parent(1), "A");
    EXPECT_EQ(parent(2), "B");
    EXPECT_EQ(parent(3), "A");
    // E is a top-level node: its parent is the invalid index, whose data converts to an empty
    // string.
    EXPECT_EQ(parent(4), "");
    // Loading again replaces the nodes instead of adding to them.
    writeFile("D", "X\n\tY\n");
    j.supportFolder = QString::fromStdString(support);
    ASSERT_TRUE(j.CarregaArvore("D"));
    EXPECT_EQ(app::nodeAtIndex(*j.treeModel, 0).data().toString(), "X");
    EXPECT_FALSE(app::nodeAtIndex(*j.treeModel, 2).isValid());
}

// V012 is changed straight in the table, behind the window's back. The label still has to follow
// at the next click, from "Único" to "Terceirizado" for the value 2, so the click must read the
// record again and not rely on what was read at loading.
TEST_F(TreeTest, EveryClickRefreshesTheHeaderLabels)
{
    make("H");
    w->Preenchimento1Click();
    EXPECT_EQ(w->lblEstabelecimento->text(), "Tipo Estab.: Único");
    paradox::Table& cad = data->tblCad();
    ASSERT_TRUE(cad.edit().isOk());
    ASSERT_TRUE(cad.setString("V012", "2").isOk());
    ASSERT_TRUE(cad.post().isOk());
    click(QStringLiteral("BLOCO 02"));
    EXPECT_EQ(w->lblEstabelecimento->text(), "Tipo Estab.: Terceirizado");
}

// BLOCO 02 is at level 1, so the next line may be at level 2 at most; BLOCO 03 has three tabs and
// is refused with its level in the message. Reading stops there: indexes 0 and 1 are valid and 2
// is not, so BLOCO 04, though well formed, is not added either.
TEST_F(OwnTreeTest, TwoLevelsDeeperIsRefusedKeepingTheNodesBefore)
{
    writeFile("S", "Instruções\n\tBLOCO 02\n\t\t\tBLOCO 03\n\tBLOCO 04\n");
    app::TFrmPrincipal& j = makeWith("S");
    j.Preenchimento1Click();
    settle();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Invalid level (3) for item \"BLOCO 03\"");
    EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Error);
    EXPECT_TRUE(app::nodeAtIndex(*j.treeModel, 1).isValid());
    EXPECT_FALSE(app::nodeAtIndex(*j.treeModel, 2).isValid());
    // The load failed: the commands stay as they were.
    EXPECT_TRUE(j.fillInAction->isEnabled());
    EXPECT_FALSE(j.SBValidaInformacoes->isEnabled());
    EXPECT_FALSE(j.SBTransmite->isEnabled());
}

// Unlike a bad level, which leaves the nodes read so far, a file that can't be opened must not
// touch the model. The H tree is loaded first by calling CarregaArvore directly, which fills the
// model without switching the commands, and the D file is then missing from the empty folder.
TEST_F(OwnTreeTest, MissingFileLeavesTreeAndCommandsAsTheyWere)
{
    support = tempFolder("vazio");
    app::TFrmPrincipal& j = make("D");
    // A tree already there, to see it stay.
    ASSERT_TRUE(j.CarregaArvore("H"));
    const int nodes = j.treeModel->rowCount();
    ASSERT_GT(nodes, 0);
    j.supportFolder = QString::fromStdString(support);
    j.Preenchimento1Click();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("menublocosD.txt"), std::string::npos) << prompter.shown[0].text;
    EXPECT_EQ(j.treeModel->rowCount(), nodes);
    EXPECT_TRUE(j.fillInAction->isEnabled());
    EXPECT_FALSE(j.SBValidaInformacoes->isEnabled());
    EXPECT_FALSE(j.SBTransmite->isEnabled());
    // The form type label belongs to a successful start, so the pointer is still null here, and no
    // form is open either.
    EXPECT_FALSE(j.formTypeLabelWidget);
    EXPECT_EQ(activeClass(), "");
}

// Drags the splitter's handle with the mouse until the tree is `width` wide.
void dragSplitter(app::TFrmPrincipal& j, int width)
{
    // QSplitter's handle 0 stands before the first widget and is always hidden; handle 1 is the
    // one between the tree panel and the block area.
    QSplitterHandle* handle = j.Splitter1->handle(1);
    ASSERT_TRUE(handle);
    const QPoint from = handle->mapToGlobal(handle->rect().center());
    // The drag is relative: with the panel at 240 and a wanted width of 300, the mouse travels 60
    // pixels to the right.
    const QPoint to = from + QPoint(width - j.Panel1->width(), 0);
    // Takes global positions and works out the local one at each send, because the handle itself
    // moves with the drag and a local position computed beforehand would be out of date. The
    // buttons argument is what is still held after the event, hence NoButton on release.
    auto send = [handle](QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(handle->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(handle, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
}

TEST_F(TreeTest, TheTreeKeepsItsWidthAcrossBlocksAndStarts)
{
    app::TFrmPrincipal& j = make("H");
    j.Preenchimento1Click();
    settle();
    const int width = j.Panel1->width();
    click(QStringLiteral("EMERGÊNCIA"));
    EXPECT_EQ(activeClass(), "TFrmAdvertencias");
    EXPECT_EQ(j.Panel1->width(), width);
    click(QStringLiteral("BLOCO 07"));
    EXPECT_EQ(j.Panel1->width(), width);
    // The width the clerk drags to stays for every later block.
    dragSplitter(j, 300);
    ASSERT_EQ(j.Panel1->width(), 300);
    for (const char* name : {"RECURSOS HUMANOS", "BLOCO 02", "BLOCO 13"}) {
        click(QString::fromUtf8(name));
        EXPECT_EQ(j.Panel1->width(), 300) << name;
    }
    // And at the next start.
    w.reset();
    settle();
    w = std::make_unique<app::TFrmPrincipal>(*context);
    w->resize(1100, 760);
    w->show();
    w->Preenchimento1Click();
    settle();
    EXPECT_EQ(w->Panel1->width(), 300);
}

TEST_F(TreeTest, EveryNodeShowsItsWholeNameAsATooltip)
{
    app::TFrmPrincipal& j = make("H");
    j.Preenchimento1Click();
    settle();
    int seen = 0;
    for (int n = 0;; ++n) {
        const QModelIndex i = app::nodeAtIndex(*j.treeModel, n);
        if (!i.isValid())
            break;
        EXPECT_EQ(i.data(Qt::ToolTipRole).toString(), i.data(Qt::DisplayRole).toString());
        ++seen;
    }
    // Guards against passing on an empty tree, where the loop would end before comparing anything.
    EXPECT_GT(seen, 20);
}

TEST_F(TreeTest, ClickingTheOpenBlockOpensAFreshInstance)
{
    make("H");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 05"));
    // QPointer turns null when the widget is destroyed, which is what shows below that the second
    // click replaced the form instead of reusing it. A plain pointer would keep its old value.
    QPointer<QWidget> firstOne = w->activeBlock();
    ASSERT_TRUE(firstOne);
    click(QStringLiteral("BLOCO 05"));
    EXPECT_FALSE(firstOne); // destroyed once the click was over
    EXPECT_EQ(activeClass(), "TFrmBloco05");
    EXPECT_EQ(w->blockArea->subWindowList().size(), 1);
    // Every click makes the label anew; only one stays.
    EXPECT_EQ(w->BarraFerramentas->findChildren<QLabel*>(QStringLiteral("lblTipoForm")).size(), 1);
}

// The style caches the pixmaps of a scroll bar under its palette: a palette
// of the block's own for each instance would leave a new set in that cache
// at every switch, and the memory grows with every block the clerk opens.
TEST_F(TreeTest, ReopenedBlocksShareTheScrollBarsLook)
{
    make("H");
    w->Preenchimento1Click();
    // The lambda returns a value, so it can't use the ASSERT macros, which return without one. It
    // uses EXPECT and then tests f itself, giving an empty list when no block is open.
    auto scrollKeys = [this] {
        auto* f = qobject_cast<entry::TFrmBloco*>(w->activeBlock());
        EXPECT_TRUE(f);
        std::vector<qint64> keys;
        if (f)
            for (QScrollBar* bar : {f->scrollBox1()->verticalScrollBar(), f->scrollBox1()->horizontalScrollBar()}) {
                EXPECT_EQ(bar->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
                // A palette's cacheKey identifies its shared contents. Equal keys across two
                // instances of a form mean both use the same palette; a palette set up separately
                // for each instance would get a new key at every opening.
                keys.push_back(bar->palette().cacheKey());
            }
        return keys;
    };
    for (const char* node : {"BLOCO 05", "BLOCO 02"}) {
        click(QString::fromLatin1(node));
        const std::vector<qint64> first = scrollKeys();
        // Opening another block in between closes the first, so the keys compared next come from a
        // new instance.
        click(QStringLiteral("BLOCO 03"));
        click(QString::fromLatin1(node));
        EXPECT_EQ(scrollKeys(), first) << node;
    }
}

// "000" counts as zero although it isn't the single digit. The guard acts before anything is
// posted: it warns, empties the box and leaves block 05 open, while the tree has already moved its
// current node to block 06. The second click therefore lands on a node that is already current and
// must still open it, so opening can't depend on the current index changing.
TEST_F(TreeTest, ZeroBoxVetoesTheSwitch)
{
    make("H");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 05"));
    typeIn("TFrmBloco05", "V0502", QStringLiteral("000"));
    prompter.clear();
    click(QStringLiteral("BLOCO 06"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].caption, "ZOLT - ORV 2005");
    EXPECT_EQ(prompter.shown[0].text, "Campos com valor ZERO não são permitidos.");
    EXPECT_EQ(activeClass(), "TFrmBloco05");
    EXPECT_FALSE(block("TFrmBloco06"));
    EXPECT_EQ(box("TFrmBloco05", "V0502")->text(), "");
    // The tree already shows the node that was clicked.
    EXPECT_EQ(w->TreeView1->currentIndex(), node(QStringLiteral("BLOCO 06")));
    // With the box mended the switch goes through, and nothing was stored.
    click(QStringLiteral("BLOCO 06"));
    EXPECT_EQ(activeClass(), "TFrmBloco06");
    EXPECT_TRUE(diskReport().t(store::TableId::T0511).isNull("V0502"));
}

// The value 9 lies outside 1 to 7, so the table refuses it when the block is left and the switch
// ends there. The prompter is cleared after typing, so the message judged is the one the click
// brought.
TEST_F(TreeTest, RefusedValueEndsTheClickWithTheBlockOpen)
{
    make("H");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 06"));
    typeIn("TFrmBloco06", "V060201", QStringLiteral("9"));
    prompter.clear();
    click(QStringLiteral("BLOCO 07"));
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(prompter.shown[0].text, "NÚMERO DE DIAS NA SEMANA DEVE SER ENTRE 1 E 7 !!!");
    EXPECT_EQ(activeClass(), "TFrmBloco06");
    EXPECT_FALSE(block("TFrmBloco07"));
    // Mended, the click goes through and the value is on disk.
    typeIn("TFrmBloco06", "V060201", QStringLiteral("5"));
    prompter.clear();
    click(QStringLiteral("BLOCO 07"));
    // The text after << is evaluated only when the check fails, and then the list has a first
    // element, so reading shown[0] here can't run past an empty list.
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    EXPECT_EQ(activeClass(), "TFrmBloco07");
    EXPECT_EQ(diskReport().t(store::TableId::T0511).asString("V060201"), "5");
}

TEST_F(TreeTest, TypedValuesArePostedWhenLeavingTheBlock)
{
    make("S");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 14"));
    typeIn("TFrmBloco14", "V1401", QStringLiteral("12"));
    click(QStringLiteral("BLOCO 15"));
    // Browse means the record is no longer being edited, so the click posted it; the next line
    // checks that the value reached the stored table too.
    EXPECT_EQ(data->tbl1416().state(), paradox::State::Browse);
    EXPECT_EQ(diskReport().t(store::TableId::T1416).asString("V1401"), "12");
}

// The caseName becomes part of the test's name, so it may hold only letters, digits and
// underscores and must differ from case to case. The node is the beginning of a caption, not the
// whole of it.
struct MarkCase {
    const char* caseName;
    const char* type;
    const char* node;
    const char* className;
};
// GoogleTest finds this by argument lookup when it prints the parameter. Without it the output
// would be the raw bytes of the struct, pointers included.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.caseName; }

class MarkTest : public TreeTest, public testing::WithParamInterface<MarkCase> {};

// The first opening stores the blank boxes as "F". One field is then set to "T" in the table and
// the block opened again, so the second instance must tell blank fields from filled ones: the
// ticked field has to read "T" and the others "F".
TEST_P(MarkTest, BlankCheckBoxesAreStoredAsUnticked)
{
    const MarkCase& c = GetParam();
    make(c.type);
    w->Preenchimento1Click();
    click(QString::fromUtf8(c.node));
    entry::TFrmBloco* f = block(c.className);
    ASSERT_TRUE(f);
    const auto boxes = f->findChildren<ui::TDBCheckBox*>();
    ASSERT_FALSE(boxes.isEmpty());
    // One box ticked beforehand keeps its tick.
    ui::TDBCheckBox* isTicked = boxes.first();
    ASSERT_TRUE(isTicked->table());
    paradox::Table& tm = *isTicked->table();
    // The name is copied because the box belongs to the form that the next click destroys. The
    // table reference stays usable, since the table belongs to the data module and not to the
    // form.
    const std::string first = isTicked->dataField().toStdString();
    ASSERT_TRUE(tm.edit().isOk());
    ASSERT_TRUE(tm.setString(first, "T").isOk());
    ASSERT_TRUE(tm.post().isOk());
    click(QString::fromUtf8(c.node)); // opened afresh over the ticked box

    // Fetched again, as the earlier pointer refers to the form that was replaced.
    f = block(c.className);
    ASSERT_TRUE(f);
    std::vector<std::pair<std::string, store::TableId>> fieldNames;
    for (ui::TDBCheckBox* cb : f->findChildren<ui::TDBCheckBox*>()) {
        EXPECT_NE(cb->checkState(), Qt::PartiallyChecked) << cb->objectName().toStdString();
        const std::string field = cb->dataField().toStdString();
        ASSERT_TRUE(cb->table()) << field;
        // A block's boxes may be bound to more than one table, and the disk report is asked by
        // TableId while the box knows only its table object. Comparing addresses turns one into
        // the other.
        for (store::TableId id : store::openOrder())
            if (&data->table(id) == cb->table())
                fieldNames.emplace_back(field, id);
    }
    Disk d = diskReport();
    for (const auto& [field, id] : fieldNames)
        EXPECT_EQ(d.t(id).asString(field), field == first ? "T" : "F") << field;
}

// In the H tree several captions begin with BLOCO 09, so the case there needs the longer "BLOCO 09
// - INTERNA" to reach its node; in the D tree the short form is enough.
INSTANTIATE_TEST_SUITE_P(Blocks, MarkTest,
                         testing::Values(MarkCase{"Bloco03", "H", "BLOCO 03", "TFrmBloco03"},
                                         MarkCase{"Bloco05", "H", "BLOCO 05", "TFrmBloco05"},
                                         MarkCase{"Bloco07", "H", "BLOCO 07", "TFrmBloco07"},
                                         MarkCase{"Bloco09Unid", "D", "BLOCO 09", "TFrmBloco09Unid"},
                                         MarkCase{"Bloco09Inter", "H", "BLOCO 09 - INTERNA", "TFrmBloco09Inter"},
                                         MarkCase{"Bloco10", "H", "BLOCO 10", "TFrmBloco10"}),
                         [](const testing::TestParamInfo<MarkCase>& i) { return std::string(i.param.caseName); });

// V033 starts as "1" in the table, so a "2" afterwards can come only from opening the block. The
// value must be on disk while the block is still open, since no other node is clicked before the
// check.
TEST_F(TreeTest, Block03OfTheSimplifiedFormStoresSemInternacao)
{
    make("S");
    paradox::Table& t = data->tbl0104();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V033", "1").isOk());
    ASSERT_TRUE(t.post().isOk());
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 03"));
    entry::TFrmBloco* f = block("TFrmBloco03");
    ASSERT_TRUE(f);
    auto* v033 = qobject_cast<ui::TDBRadioGroup*>(f->control(QStringLiteral("V033")));
    ASSERT_TRUE(v033);
    EXPECT_FALSE(v033->isEnabled());
    EXPECT_EQ(v033->value(), "2");
    EXPECT_EQ(static_cast<entry::TFrmBloco03*>(f)->formType, "S");
    // A radio group may hold the focus itself or pass it to one of its buttons, so either one
    // counts.
    EXPECT_TRUE(f->control(QStringLiteral("V031"))->hasFocus() ||
                f->control(QStringLiteral("V031"))->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(diskReport().t(store::TableId::T0104).asString("V033"), "2");
}

// The same for what stands inside a coloured panel: a drop-down that took
// the panel's colour as a palette of its own would leave a new frame in the
// style's cache at every opening of its block.
TEST_F(TreeTest, ReopenedBlocksShareTheDropDownsLook)
{
    make("H");
    w->Preenchimento1Click();
    auto comboKey = [this] {
        auto* f = qobject_cast<entry::TFrmBloco*>(w->activeBlock());
        EXPECT_TRUE(f);
        QComboBox* uf = f ? f->findChild<QComboBox*>(QStringLiteral("V048")) : nullptr;
        EXPECT_TRUE(uf);
        if (!uf)
            return qint64(0);
        EXPECT_EQ(uf->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
        return uf->palette().cacheKey();
    };
    click(QStringLiteral("BLOCO 04"));
    const qint64 first = comboKey();
    click(QStringLiteral("BLOCO 03"));
    click(QStringLiteral("BLOCO 04"));
    EXPECT_EQ(comboKey(), first);
    // The panel still shows the form type's colour behind it.
    QWidget* behind = qobject_cast<entry::TFrmBloco*>(w->activeBlock())->scrollBox1()->viewport();
    EXPECT_EQ(paintedColour(behind, QPoint(3, 3)), app::CorTipoForm("H"));
}

// The lists are samples, not the full set of adjusted items, so an item missing from both is
// simply not checked.
struct OnScreenAdjustmentCase {
    const char* caseName;
    const char* type;
    const char* node;
    const char* className;
    std::vector<std::string> off; // a few that must be disabled
    std::vector<std::string> on;  // a few that must stay enabled
};
void PrintTo(const OnScreenAdjustmentCase& c, std::ostream* os) { *os << c.caseName; }

class AdjustOnScreenTest : public TreeTest, public testing::WithParamInterface<OnScreenAdjustmentCase> {};

TEST_P(AdjustOnScreenTest, ExcludedItemsAreDisabledAndEditBoxesGreyed)
{
    const OnScreenAdjustmentCase& c = GetParam();
    make(c.type);
    w->Preenchimento1Click();
    click(QString::fromUtf8(c.node));
    entry::TFrmBloco* f = block(c.className);
    ASSERT_TRUE(f);
    // Collected once for the whole form, then asked by name, so the same set answers for both
    // lists.
    const std::set<std::string> outside = disabled(f);
    for (const std::string& n : c.off)
        EXPECT_TRUE(outside.count(n)) << n;
    for (const std::string& n : c.on)
        EXPECT_FALSE(outside.count(n)) << n;
    for (ui::TDBEdit* e : f->findChildren<ui::TDBEdit*>())
        if (!e->isEnabled()) {
            // The colour is asked for in the Disabled group by name: that group is the one a
            // disabled box is drawn with, and its Base is the background of the text area.
            EXPECT_EQ(e->palette().color(QPalette::Disabled, QPalette::Base), app::disabledColour())
                << e->dataField().toStdString();
        }
    // Panels and scroll box in the colour of the form type: inside the
    // header's raised edge, and in the margin above the items.
    EXPECT_EQ(paintedColour(f->panel1(), QPoint(4, 4)), app::CorTipoForm(c.type));
    EXPECT_EQ(paintedColour(f->scrollBox1()->viewport(), QPoint(3, 3)), app::CorTipoForm(c.type));
}

// Several blocks appear under more than one type, to show that the type decides: V033 of block 03
// is off for S and D but on for H, and V030801 is off for S but on for D. The H rows have an empty
// first list and check that items excluded elsewhere stay usable.
INSTANTIATE_TEST_SUITE_P(
    Adjustments, AdjustOnScreenTest,
    testing::Values(
        OnScreenAdjustmentCase{
            "Bloco03S", "S", "BLOCO 03", "TFrmBloco03", {"V033", "V030801", "V030823"}, {"V031", "V030815"}},
        OnScreenAdjustmentCase{
            "Bloco03D", "D", "BLOCO 03", "TFrmBloco03", {"V033", "V031304", "V0319"}, {"V031", "V030801"}},
        OnScreenAdjustmentCase{"Bloco03H", "H", "BLOCO 03", "TFrmBloco03", {}, {"V033", "V031304"}},
        OnScreenAdjustmentCase{
            "Bloco06S", "S", "BLOCO 06", "TFrmBloco06", {"V060102", "V060436"}, {"V060101", "V060107"}},
        OnScreenAdjustmentCase{"Bloco09UnidD", "D", "BLOCO 09", "TFrmBloco09Unid", {"V090102", "V090105"}, {"V090101"}},
        OnScreenAdjustmentCase{"Bloco09UnidH", "H", "BLOCO 09 - UNID", "TFrmBloco09Unid", {}, {"V090102"}},
        OnScreenAdjustmentCase{
            "Bloco13S", "S", "BLOCO 13", "TFrmBloco13", {"V13001", "V13138", "V13144"}, {"V13025", "V13055"}},
        OnScreenAdjustmentCase{"Bloco14D", "D", "BLOCO 14", "TFrmBloco14", {"V1406", "V1445"}, {"V1401", "V1446"}},
        OnScreenAdjustmentCase{"Bloco15D", "D", "BLOCO 15", "TFrmBloco15", {"V1501", "V1515"}, {"V1507"}},
        OnScreenAdjustmentCase{"Bloco18S", "S", "BLOCO 18", "TFrmBloco18", {"V1801", "V1803"}, {"V1802"}},
        OnScreenAdjustmentCase{"Bloco22D", "D", "BLOCO 22", "TFrmBloco22", {"V2201", "V2213"}, {"V2203"}},
        OnScreenAdjustmentCase{"Bloco24S", "S", "BLOCO 24", "TFrmBloco24", {"V2401", "V2437"}, {"V2422A", "V2426B"}},
        OnScreenAdjustmentCase{"Bloco24D", "D", "BLOCO 24", "TFrmBloco24", {"V2411", "V2430"}, {"V2401"}}),
    [](const testing::TestParamInfo<OnScreenAdjustmentCase>& i) { return std::string(i.param.caseName); });

TEST_F(TreeTest, Block11OfTheSimplifiedFormHidesTheInPatientPanels)
{
    make("S");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 11"));
    entry::TFrmBloco* f = block("TFrmBloco11");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->findChild<QWidget*>(QStringLiteral("Panel2"))->isHidden());
    EXPECT_TRUE(f->findChild<QWidget*>(QStringLiteral("Panel3"))->isHidden());
    QWidget* p4 = f->findChild<QWidget*>(QStringLiteral("Panel4"));
    EXPECT_FALSE(p4->isHidden());
    // The neonatal panel moves up into the place of the first panel, as the
    // same form unadjusted shows it, whole.
    std::unique_ptr<entry::TFrmBloco> toInteger(entry::makeBlockForm(QStringLiteral("TFrmBloco11"), *context));
    // The same size and a shown, processed layout are needed before positions can be compared;
    // each position is then taken relative to its own form.
    toInteger->resize(f->size());
    toInteger->show();
    QApplication::processEvents();
    QWidget* p2 = toInteger->findChild<QWidget*>(QStringLiteral("Panel2"));
    EXPECT_EQ(p4->mapTo(f, QPoint(0, 0)), p2->mapTo(toInteger.get(), QPoint(0, 0)));
    EXPECT_GE(p4->width(), p4->minimumSizeHint().width());
    EXPECT_GE(p4->height(), p4->minimumSizeHint().height());
    // The picture is for looking at; its success isn't checked.
    w->grab().save(QString::fromStdString(screenshots() + "/Arvore_S_Bloco11.png"));
}

// The counterpart of the test above: it fails if the hiding meant for the simplified form is
// applied to every type.
TEST_F(TreeTest, Block11OfTheHospitalFormKeepsItsPanels)
{
    make("H");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 11"));
    entry::TFrmBloco* f = block("TFrmBloco11");
    ASSERT_TRUE(f);
    for (const char* p : {"Panel2", "Panel3", "Panel4"})
        EXPECT_FALSE(f->findChild<QWidget*>(QString::fromLatin1(p))->isHidden()) << p;
}

// AbreBloco is called with a class name that no form has. It must return null after the message
// and must do so before closing anything, because block 05 has to stay open.
TEST_F(TreeTest, AnUnknownBlockIsRefusedAndOpensNothing)
{
    make("H");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 05"));
    prompter.clear();
    // Keeps the subwindow pointers, not just their number, so closing block 05 and opening another
    // copy would also be noticed.
    const auto before = w->blockArea->subWindowList();
    EXPECT_EQ(w->AbreBloco(QStringLiteral("TFrmBloco99")), nullptr);
    EXPECT_EQ(texts(), std::vector<std::string>{"O bloco TFrmBloco99 não existe nesta versão."});
    EXPECT_EQ(w->blockArea->subWindowList(), before);
    EXPECT_EQ(activeClass(), QStringLiteral("TFrmBloco05"));
}

TEST_F(TreeTest, Block04FocusesItsFirstGroup)
{
    make("D");
    w->Preenchimento1Click();
    click(QStringLiteral("BLOCO 04"));
    entry::TFrmBloco* f = block("TFrmBloco04");
    ASSERT_TRUE(f);
    // The control lookup takes a widget name such as GroupBox1 as well as field names such as
    // V033.
    QWidget* group = f->control(QStringLiteral("GroupBox1"));
    ASSERT_TRUE(group);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == group || group->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "none");
}

// The type also names the test and the picture file, so two cases with the same type would clash.
struct ScreenshotCase {
    const char* type;
    const char* node;
};
void PrintTo(const ScreenshotCase& c, std::ostream* os) { *os << c.type; }

class ScreenshotTest : public TreeTest, public testing::WithParamInterface<ScreenshotCase> {};

TEST_P(ScreenshotTest, TreeWithABlockOpen)
{
    make(GetParam().type);
    w->Preenchimento1Click();
    click(QString::fromUtf8(GetParam().node));
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString::fromStdString(screenshots() + "/Arvore_" + GetParam().type + ".png")));

    // The tree and the block chosen in it, side by side, nothing cut off.
    EXPECT_TRUE(w->TreeView1->isVisible());
    EXPECT_EQ(w->TreeView1->currentIndex(), node(QString::fromUtf8(GetParam().node)));
    QWidget* open = w->activeBlock();
    ASSERT_TRUE(open) << "no block open";
    EXPECT_TRUE(open->isVisible());
    // Both rectangles are mapped into the main window's coordinates, as tree and block have
    // different parents and their own positions couldn't be compared.
    const QRect tree(w->TreeView1->mapTo(w.get(), QPoint(0, 0)), w->TreeView1->size());
    const QRect block(open->mapTo(w.get(), QPoint(0, 0)), open->size());
    EXPECT_FALSE(tree.intersects(block)) << "the block covers the tree";
    EXPECT_TRUE(w->rect().contains(tree));
    const LayoutReport layout = checkLayout(w.get());
    // An empty fault list would also come from a check that looked at nothing, so the number of
    // widgets checked must be above zero.
    EXPECT_GT(layout.checked, 0);
    EXPECT_EQ(layout.faults, "");
}

INSTANTIATE_TEST_SUITE_P(Types, ScreenshotTest,
                         testing::Values(ScreenshotCase{"H", "BLOCO 05"}, ScreenshotCase{"D", "BLOCO 13"},
                                         ScreenshotCase{"S", "BLOCO 06"}),
                         [](const testing::TestParamInfo<ScreenshotCase>& i) { return std::string(i.param.type); });

} // namespace
} // namespace orv::test
