// The block forms made ahead of the click: a block opened from them is the
// very form that making it at the click gives, shows the data as they are
// when it opens, and none of them is reachable through the main window.
#include "testing/tree_fixture.h"

#include "app/block_tree.h"
#include "entry/forms/form_stock.h"
#include "paradox/table.h"
#include "ui/db_check_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <string>
#include <vector>

namespace orv::test {
namespace {

class StockTest : public TreeTest {
protected:
    entry::FormStock& stock() { return w->blockTree->stock(); }

    // The stock made full at once, as the idle time would make it.
    void fillStock()
    {
        while (stock().makeOne()) {
        }
    }

    // The captions of the tree's block nodes, in its order.
    std::vector<QString> blockNodes() const
    {
        std::vector<QString> r;
        for (int n = 0;; ++n) {
            const QModelIndex i = app::nodeAtIndex(*w->treeModel, n);
            if (!i.isValid())
                break;
            const QString c = app::BlockTree::classOf(i);
            if (c != QLatin1String("TFrmAdvertencias"))
                r.push_back(i.data().toString());
        }
        return r;
    }

    // What the clerk sees of the open form and what a screen reader hears:
    // every widget by kind, name, place, state and text.
    std::vector<std::string> fingerprint() const
    {
        std::vector<std::string> r;
        QWidget* form = w->activeBlock();
        if (!form)
            return r;
        for (QWidget* c : form->findChildren<QWidget*>()) {
            const QRect g(c->mapTo(form, QPoint(0, 0)), c->size());
            std::string line = std::string(c->metaObject()->className()) + " " + c->objectName().toStdString() + " " +
                               std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) +
                               "x" + std::to_string(g.height()) + (c->isEnabled() ? " on" : " off") +
                               (c->isVisibleTo(form) ? " shown" : " hidden") + " [" +
                               c->accessibleName().toStdString() + "]";
            if (auto* e = qobject_cast<QLineEdit*>(c))
                line += " text=" + e->text().toStdString();
            else if (auto* l = qobject_cast<QLabel*>(c))
                line += " label=" + l->text().toStdString();
            else if (auto* b = qobject_cast<QAbstractButton*>(c))
                line += " button=" + b->text().toStdString() + (b->isChecked() ? " checked" : "");
            r.push_back(line);
        }
        return r;
    }
};

class StockTypes : public StockTest, public testing::WithParamInterface<const char*> {};

TEST_P(StockTypes, ABlockMadeAheadIsTheFormMadeAtTheClick)
{
    make(GetParam());
    w->Preenchimento1Click();
    settle();
    const std::vector<QString> nodes = blockNodes();
    ASSERT_GT(nodes.size(), 10u);
    for (const QString& node : nodes) {
        fillStock();
        const QString cls = app::BlockTree::classOf(this->node(node));
        ASSERT_TRUE(stock().isReady(cls)) << cls.toStdString();
        click(node);
        ASSERT_EQ(activeClass(), cls);
        const std::vector<std::string> ahead = fingerprint();
        ASSERT_GT(ahead.size(), 5u) << cls.toStdString();

        // Nothing made ahead: the form is made at the click.
        click(QStringLiteral("BLOCO OBSERV"));
        stock().keep({});
        ASSERT_FALSE(stock().isReady(cls));
        click(node);
        ASSERT_EQ(activeClass(), cls);
        EXPECT_EQ(fingerprint(), ahead) << cls.toStdString();
    }
    EXPECT_TRUE(prompter.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Types, StockTypes, testing::Values("H", "D", "S"));

TEST_F(StockTest, ABlockMadeAheadShowsTheDataAsTheyAreWhenItOpens)
{
    make("H");
    w->Preenchimento1Click();
    settle();
    fillStock();
    ASSERT_TRUE(stock().isReady(QStringLiteral("TFrmBloco05")));
    // Written after the form was made, as the error list's copy or another
    // block's handler may do.
    paradox::Table& t = data->table(store::TableId::T0511);
    t.first();
    ASSERT_TRUE(t.edit());
    ASSERT_TRUE(t.setString("V0508", "7"));
    ASSERT_TRUE(t.post());

    click(QStringLiteral("BLOCO 05"));
    ui::TDBEdit* e = box("TFrmBloco05", "V0508");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->text(), QStringLiteral("7"));
    // Its blank check boxes were stored as unticked on opening, as always.
    for (ui::TDBCheckBox* c : block("TFrmBloco05")->findChildren<ui::TDBCheckBox*>())
        EXPECT_NE(c->checkState(), Qt::PartiallyChecked) << c->objectName().toStdString();
}

TEST_F(StockTest, FormsMadeAheadAreOutsideTheMainWindowAndGoWithIt)
{
    make("H");
    w->Preenchimento1Click();
    settle();
    fillStock();
    ASSERT_GT(stock().ready(), 20);
    click(QStringLiteral("BLOCO 13"));
    // Only the open form is the main window's; it has one sub-window, which
    // looks as one made at the click: maximised, without buttons.
    EXPECT_EQ(w->findChildren<entry::TFrmBloco*>().size(), 1);
    ASSERT_EQ(w->blockArea->subWindowList().size(), 1);
    QMdiSubWindow* sub = w->blockArea->subWindowList().front();
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(sub->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(sub->systemMenu());
    // None is shown.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!top->findChildren<entry::TFrmBloco*>().isEmpty() && top != w.get()) {
            EXPECT_FALSE(top->isVisible());
        }
    // Each goes with the main window.
    QList<QPointer<entry::TFrmBloco>> made;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (entry::TFrmBloco* f : top->findChildren<entry::TFrmBloco*>())
            made << f;
    ASSERT_GT(made.size(), 20);
    w.reset();
    for (const QPointer<entry::TFrmBloco>& f : made)
        EXPECT_TRUE(f.isNull());
}

} // namespace
} // namespace orv::test
