// The block tree worked from the keyboard: Enter or Space on a node opens it
// as a click does, and F6 moves the keyboard between the tree and the open
// block.
#include "testing/tree_fixture.h"

namespace orv::test {
namespace {

class KeyboardTest : public TreeTest {
protected:
    void abreArvore(const char* tipo)
    {
        cria(tipo);
        w->activateWindow();
        w->Preenchimento1Click();
        assenta();
        prompter.clear();
    }
    void tecla(const QModelIndex& no, Qt::Key k)
    {
        ASSERT_TRUE(no.isValid());
        w->TreeView1->setFocus();
        w->TreeView1->setCurrentIndex(no);
        QTest::keyClick(w->TreeView1, k);
        assenta();
    }
};

TEST_F(KeyboardTest, EnterOrSpaceOnANodeOpensItAsAClickDoes)
{
    abreArvore("S");
    struct Caso {
        const char* no;
        Qt::Key tecla;
        const char* classe;
    };
    const Caso casos[] = {
        {"BLOCO 05", Qt::Key_Return, "TFrmBloco05"},
        {"BLOCO 06", Qt::Key_Space, "TFrmBloco06"},
        {"BLOCO 13", Qt::Key_Enter, "TFrmBloco13"},
    };
    for (const Caso& c : casos) {
        tecla(no(QString::fromLatin1(c.no)), c.tecla);
        EXPECT_EQ(classeAtiva(), c.classe) << c.no;
        EXPECT_EQ(w->AreaBlocos->subWindowList().size(), 1) << c.no;
    }
    // A heading shows the instructions window, as a click does.
    tecla(w->modeloArvore->index(0, 0), Qt::Key_Return);
    EXPECT_EQ(classeAtiva(), "TFrmAdvertencias");
    EXPECT_TRUE(prompter.shown.empty()) << textos().front();
}

TEST_F(KeyboardTest, TheZeroGuardStillStopsAKeyboardMove)
{
    abreArvore("S");
    clica(QStringLiteral("BLOCO 05"));
    digita("TFrmBloco05", "V0502", QStringLiteral("0"));
    tecla(no(QStringLiteral("BLOCO 06")), Qt::Key_Return);
    EXPECT_EQ(classeAtiva(), "TFrmBloco05");
    EXPECT_EQ(textos(), (std::vector<std::string>{"Campos com valor ZERO não são permitidos."}));
}

TEST_F(KeyboardTest, F6MovesTheKeyboardBetweenTheTreeAndTheOpenBlock)
{
    abreArvore("S");
    tecla(no(QStringLiteral("BLOCO 05")), Qt::Key_Return);
    ASSERT_EQ(classeAtiva(), "TFrmBloco05");
    w->TreeView1->setFocus();

    QTest::keyClick(w->windowHandle(), Qt::Key_F6);
    QWidget* noBloco = QApplication::focusWidget();
    ASSERT_TRUE(noBloco);
    EXPECT_TRUE(w->blocoAtivo()->isAncestorOf(noBloco)) << noBloco->objectName().toStdString();

    // Back to the tree from a box, then to the same box again.
    digita("TFrmBloco05", "V0504", QStringLiteral("3"));
    QTest::keyClick(w->windowHandle(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), w->TreeView1);
    QTest::keyClick(w->windowHandle(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), caixa("TFrmBloco05", "V0504"));
}

} // namespace
} // namespace orv::test
