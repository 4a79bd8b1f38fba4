// The block tree worked from the keyboard: Enter or Space on a node opens it
// as a click does, and F6 moves the keyboard between the tree and the open
// block.
#include "testing/tree_fixture.h"

namespace orv::test {
namespace {

class KeyboardTest : public TreeTest {
protected:
    void openTree(const char* type)
    {
        make(type);
        w->activateWindow();
        w->Preenchimento1Click();
        settle();
        prompter.clear();
    }
    void key(const QModelIndex& node, Qt::Key k)
    {
        ASSERT_TRUE(node.isValid());
        w->TreeView1->setFocus();
        w->TreeView1->setCurrentIndex(node);
        QTest::keyClick(w->TreeView1, k);
        settle();
    }
};

TEST_F(KeyboardTest, EnterOrSpaceOnANodeOpensItAsAClickDoes)
{
    openTree("S");
    struct WizardCase {
        const char* node;
        Qt::Key key;
        const char* className;
    };
    const WizardCase cases[] = {
        {"BLOCO 05", Qt::Key_Return, "TFrmBloco05"},
        {"BLOCO 06", Qt::Key_Space, "TFrmBloco06"},
        {"BLOCO 13", Qt::Key_Enter, "TFrmBloco13"},
    };
    for (const WizardCase& c : cases) {
        key(node(QString::fromLatin1(c.node)), c.key);
        EXPECT_EQ(activeClass(), c.className) << c.node;
        EXPECT_EQ(w->blockArea->subWindowList().size(), 1) << c.node;
    }
    // A heading shows the instructions window, as a click does.
    key(w->treeModel->index(0, 0), Qt::Key_Return);
    EXPECT_EQ(activeClass(), "TFrmAdvertencias");
    EXPECT_TRUE(prompter.shown.empty()) << texts().front();
}

TEST_F(KeyboardTest, TheZeroGuardStillStopsAKeyboardMove)
{
    openTree("S");
    click(QStringLiteral("BLOCO 05"));
    typeIn("TFrmBloco05", "V0502", QStringLiteral("0"));
    key(node(QStringLiteral("BLOCO 06")), Qt::Key_Return);
    EXPECT_EQ(activeClass(), "TFrmBloco05");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Campos com valor ZERO não são permitidos."}));
}

TEST_F(KeyboardTest, F6MovesTheKeyboardBetweenTheTreeAndTheOpenBlock)
{
    openTree("S");
    key(node(QStringLiteral("BLOCO 05")), Qt::Key_Return);
    ASSERT_EQ(activeClass(), "TFrmBloco05");
    w->TreeView1->setFocus();

    QTest::keyClick(w->windowHandle(), Qt::Key_F6);
    QWidget* inBlock = QApplication::focusWidget();
    ASSERT_TRUE(inBlock);
    EXPECT_TRUE(w->activeBlock()->isAncestorOf(inBlock)) << inBlock->objectName().toStdString();

    // Back to the tree from a box, then to the same box again.
    typeIn("TFrmBloco05", "V0504", QStringLiteral("3"));
    QTest::keyClick(w->windowHandle(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), w->TreeView1);
    QTest::keyClick(w->windowHandle(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), box("TFrmBloco05", "V0504"));
}

} // namespace
} // namespace orv::test
