// The block tree on its own, with no main window: it loads a form type's
// nodes from the support folder and opens and closes the block forms in a
// block area.
#include "testing/shell_fixture.h"

#include "app/block_tree.h"
#include "app/frm_ajuda.h"
#include "entry/forms/block_form.h"
#include "entry/forms/form_frame.h"

#include <QStandardItemModel>
#include <QTemporaryDir>

#include <memory>

namespace orv::test {
namespace {

class BlockTreeTest : public ShellTest {
protected:
    void TearDown() override
    {
        // The tree was built on *area, so it goes first. In a test that never called make(), both
        // pointers are null and these two lines do nothing.
        tree.reset();
        delete area;
        ShellTest::TearDown();
    }

    // Call it once per test: a second call would overwrite area without deleting the old one. The
    // questionnaire and the session's form type are in place before the tree is constructed.
    app::BlockTree& make(const std::string& type)
    {
        saveQuestionnaire(type);
        context->SessaoTipoForm = type;
        area = new entry::BlockArea;
        area->resize(900, 700);
        area->show();
        tree = std::make_unique<app::BlockTree>(model, *area, *context, *data, prompter);
        return *tree;
    }

    // The search starts at the first top-level row and descends, so a block is found at whatever
    // depth it sits. The text need only begin with the argument, and no match gives an invalid
    // index.
    QModelIndex node(const QString& beginning) const
    {
        const QModelIndexList found =
            model.match(model.index(0, 0), Qt::DisplayRole, beginning, 1, Qt::MatchStartsWith | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.first();
    }

    // processEvents() alone does not deliver deleteLater() requests, so they are sent explicitly.
    // Without that, a closed block form could still be listed in the area.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    std::string lastText() const { return prompter.last() ? prompter.last()->text : std::string(); }

    QStandardItemModel model;
    entry::BlockArea* area = nullptr;
    std::unique_ptr<app::BlockTree> tree;
};

struct TwoBlocks {
    const char* type;
    const char* first;
    const char* firstClass;
    const char* second;
    const char* secondClass;
};
// GoogleTest finds this overload through the argument's namespace; without it a failing case would
// be printed as raw bytes.
void PrintTo(const TwoBlocks& c, std::ostream* os) { *os << c.type; }

class BlockTreeOpening : public BlockTreeTest, public testing::WithParamInterface<TwoBlocks> {};

TEST_P(BlockTreeOpening, OpensTheChosenBlockAloneAndClosesTheOneBefore)
{
    const TwoBlocks& c = GetParam();
    app::BlockTree& t = make(c.type);
    ASSERT_TRUE(t.CarregaArvore(app::defaultSupportFolder(), c.type)) << lastText();
    ASSERT_TRUE(node(QString::fromLatin1(c.first)).isValid());

    t.openNode(node(QString::fromLatin1(c.first)));
    settle();
    EXPECT_TRUE(area->openForm(QString::fromLatin1(c.firstClass)));

    t.openNode(node(QString::fromLatin1(c.second)));
    settle();
    EXPECT_TRUE(area->openForm(QString::fromLatin1(c.secondClass)));
    EXPECT_FALSE(area->openForm(QString::fromLatin1(c.firstClass))) << "the block before is closed";
    // Together with the two checks above, the count proves that the second block replaced the
    // first rather than joining it.
    EXPECT_EQ(area->subWindowList().size(), 1);

    t.closeBlocks(true);
    settle();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(prompter.shown.empty()) << lastText();
}

// The "S" case goes from block 06 back to 05, so replacing the open block is tried in both
// directions.
INSTANTIATE_TEST_SUITE_P(Types, BlockTreeOpening,
                         testing::Values(TwoBlocks{"H", "BLOCO 05", "TFrmBloco05", "BLOCO 13", "TFrmBloco13"},
                                         TwoBlocks{"S", "BLOCO 06", "TFrmBloco06", "BLOCO 05", "TFrmBloco05"}),
                         [](const testing::TestParamInfo<TwoBlocks>& i) { return std::string(i.param.type); });

TEST_F(BlockTreeTest, ATreeFileThatIsMissingLeavesTheNodesAndSaysSo)
{
    app::BlockTree& t = make("H");
    ASSERT_TRUE(t.CarregaArvore(app::defaultSupportFolder(), "H"));
    const int nodes = model.rowCount();
    // With no nodes loaded, the final comparison would hold as 0 == 0 and prove nothing.
    ASSERT_GT(nodes, 0);
    QTemporaryDir empty;
    EXPECT_FALSE(t.CarregaArvore(empty.path(), "D"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(model.rowCount(), nodes);
}

} // namespace
} // namespace orv::test
