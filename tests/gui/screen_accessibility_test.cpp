// What a screen reader and a keyboard-only clerk get, read in-process
// through Qt's accessibility interfaces: every input of every block form
// named by its item (unique in its form), reached by Tab, its state told;
// the tree and the error list exposing their lines.
#include "testing/tree_fixture.h"

#include "app/block_routing.h"
#include "app/block_tree.h"
#include "ui/db_check_box.h"
#include "ui/db_radio_group.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QRadioButton>

#include <map>

namespace orv::test {
namespace {

// Drives the main window built by the tree fixture and asks Qt's accessibility interfaces what its
// widgets report. Each test makes a form type, runs Preenchimento1Click and settle, then opens a
// block or the error list and compares the reported texts and states with the data fields, the
// buttons or the list items. The helpers turn a widget into its spoken name, a focused widget into
// the data control around it, and the tree model into the nodes to visit.
class AccessibilityTest : public TreeTest {
protected:
    // A widget with no accessible interface gives an empty string, so it fails the caller's check
    // instead of crashing the run.
    static QString name(QWidget* w)
    {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        return i ? i->text(QAccessible::Name) : QString();
    }

    // The input a focused widget belongs to (a group's button: its group).
    static QWidget* inputOf(QWidget* w, QWidget* form)
    {
        // Climbs the parents and stops at the form, so focus on something outside a data control
        // gives nullptr.
        for (; w && w != form; w = w->parentWidget())
            if (dynamic_cast<ui::TDBControl*>(w))
                return w;
        return nullptr;
    }

    // The block forms of the tree of the form type, in tree order.
    std::vector<QModelIndex> blockNodes() const
    {
        std::vector<QModelIndex> r;
        // The loop has no bound of its own: the first invalid index marks the end of the tree. A
        // skipped node still uses up its n, so the walk goes on past it.
        for (int n = 0;; ++n) {
            const QModelIndex i = app::nodeAtIndex(*w->treeModel, n);
            if (!i.isValid())
                break;
            if (app::captionShape(i.data().toString().toStdString()) != "TFrmAdvertencias")
                r.push_back(i);
        }
        return r;
    }
};

TEST_F(AccessibilityTest, EveryInputOfEveryBlockIsNamedUniquelyAndReachedByTab)
{
    make("H");
    w->activateWindow();
    // Without an active window QApplication::focusWidget() is null and the Tab walk below could
    // not start.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->Preenchimento1Click();
    settle();
    const std::vector<QModelIndex> nodes = blockNodes();
    // Keeps a nearly empty tree from passing with hardly a block checked.
    ASSERT_GE(nodes.size(), 20u);
    for (const QModelIndex& no : nodes) {
        const std::string caption = no.data().toString().toStdString();
        w->TreeView1->setCurrentIndex(no);
        w->TreeView1Click();
        settle();
        QWidget* form = w->activeBlock();
        ASSERT_TRUE(form) << caption;

        // Names: never empty, never twice in one form.
        std::map<QString, QString> seen;
        std::vector<QWidget*> inputs;
        for (QWidget* c : form->findChildren<QWidget*>()) {
            auto* d = dynamic_cast<ui::TDBControl*>(c);
            // Hidden controls are left out. A disabled one still needs a name, but joins no Tab
            // expectation, since Tab skips it.
            if (!d || !c->isVisibleTo(form))
                continue;
            const QString n = name(c);
            EXPECT_FALSE(n.trimmed().isEmpty()) << caption << " " << d->dataField().toStdString();
            // On a repeated name emplace keeps the first entry and returns it, so the message can
            // give both fields that share the name.
            const auto [where, isNew] = seen.emplace(n, d->dataField());
            EXPECT_TRUE(isNew) << caption << ": \"" << n.toStdString() << "\" names " << where->second.toStdString()
                               << " and " << d->dataField().toStdString();
            if (c->isEnabled())
                inputs.push_back(c);
        }

        // Tab from the first box walks every enabled input.
        w->TreeView1->setFocus();
        QTest::keyClick(w->windowHandle(), Qt::Key_F6);
        QWidget* first = QApplication::focusWidget();
        ASSERT_TRUE(first && form->isAncestorOf(first)) << caption;
        std::set<QWidget*> reached;
        // Ends when focus leaves the form or returns to the first widget; step 0 is exempt because
        // focus is still there. The 4000 stops a Tab cycle that never comes back to the first.
        for (int step = 0; step < 4000; ++step) {
            QWidget* f = QApplication::focusWidget();
            if (!f || !form->isAncestorOf(f) || (step > 0 && f == first))
                break;
            if (QWidget* e = inputOf(f, form))
                reached.insert(e);
            QTest::keyClick(f, Qt::Key_Tab);
        }
        for (QWidget* e : inputs)
            EXPECT_TRUE(reached.count(e))
                << caption << ": Tab never reaches " << dynamic_cast<ui::TDBControl*>(e)->dataField().toStdString();
        // The message is built only on failure, so shown[0] is read only when a prompt exists.
        // Clearing afterwards keeps one block's prompts from being blamed on the next.
        EXPECT_TRUE(prompter.shown.empty()) << caption << ": " << prompter.shown[0].text;
        prompter.clear();
    }
}

TEST_F(AccessibilityTest, AGridCellIsNamedByItsNumberRowAndColumn)
{
    make("H");
    w->Preenchimento1Click();
    settle();
    click(QStringLiteral("BLOCO 08"));
    ui::TDBEdit* e = box("TFrmBloco08", "V0801");
    ASSERT_TRUE(e);
    EXPECT_EQ(name(e), QStringLiteral("08.01 Sala de Emergência Adulto, Total de Salas e Consultórios"));
}

TEST_F(AccessibilityTest, ChecksAndOptionsTellTheirState)
{
    make("H");
    w->Preenchimento1Click();
    settle();
    click(QStringLiteral("BLOCO 05"));
    entry::TFrmBloco* f = block("TFrmBloco05");
    ASSERT_TRUE(f);
    auto boxes = f->findChildren<ui::TDBCheckBox*>();
    ASSERT_FALSE(boxes.isEmpty());
    ui::TDBCheckBox* c = boxes.first();
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(c);
    ASSERT_TRUE(i);
    // The same interface is read before and after the click, so the change must come from the live
    // widget.
    EXPECT_FALSE(i->state().checked);
    c->click();
    EXPECT_TRUE(i->state().checked);

    click(QStringLiteral("BLOCO 03"));
    entry::TFrmBloco* block03 = block("TFrmBloco03");
    ASSERT_TRUE(block03);
    auto* g = qobject_cast<ui::TDBRadioGroup*>(block03->control(QStringLiteral("V031")));
    ASSERT_TRUE(g);
    g->chooseIndex(0);
    QAccessibleInterface* groupFace = QAccessible::queryAccessibleInterface(g);
    ASSERT_TRUE(groupFace);
    // The group tells its choice in its description, while each button keeps its own checked
    // state: after index 0, button 0 is checked and button 1 is not.
    EXPECT_EQ(groupFace->text(QAccessible::Description), QStringLiteral("escolhido: ") + g->button(0)->text());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(g->button(0))->state().checked);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(g->button(1))->state().checked);
}

TEST_F(AccessibilityTest, TheTreeAndTheErrorListExposeTheirLines)
{
    make("S");
    w->Preenchimento1Click();
    settle();
    // The parameter hides the fixture's w. A missing interface gives an empty set, which fails the
    // lookups below.
    auto childTexts = [](QWidget* w) {
        std::set<QString> r;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        if (!i)
            return r;
        for (int k = 0; k < i->childCount(); ++k)
            if (QAccessibleInterface* c = i->child(k))
                r.insert(c->text(QAccessible::Name));
        return r;
    };
    const std::set<QString> tree = childTexts(w->TreeView1);
    const QString block05 = node(QStringLiteral("BLOCO 05")).data().toString();
    EXPECT_TRUE(tree.count(block05)) << block05.toStdString();

    w->SBValidaInformacoesClick();
    // Stops here on an empty list, because item(0) is dereferenced next.
    ASSERT_GT(errors->ListBoxRelacaoErros->count(), 0);
    const std::set<QString> lines = childTexts(errors->ListBoxRelacaoErros);
    EXPECT_TRUE(lines.count(errors->ListBoxRelacaoErros->item(0)->text()));
    EXPECT_EQ(name(errors->ListBoxRelacaoErros), QStringLiteral("Relação de Erros"));
}

} // namespace
} // namespace orv::test
