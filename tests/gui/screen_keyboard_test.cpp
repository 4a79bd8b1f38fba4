// The clerk's keyboard paths: the tree takes the arrows right after F5, the
// error list opens on its first line, a group of options is walked with the
// arrows in reading order and chosen with Space, F6 lands on a box, an empty
// CNPJ takes its digits from the first position wherever it was clicked, and
// a line of the error list moves the tree to the block it opened.
#include "testing/tree_fixture.h"

#include "app/block_tree.h"
#include "app/rule_marks.h"
#include "entry/frm_bloco01.h"
#include "ui/db_radio_group.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>

namespace orv::test {
namespace {

class ScreenKeyboardTest : public TreeTest {
protected:
    void openTree(const char* tipo)
    {
        make(tipo);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->windowHandle(), Qt::Key_F5);
        settle();
        prompter.clear();
    }

    // The data control that a focused widget belongs to (a group's button
    // belongs to its group), or nullptr.
    static ui::TDBControl* controlOf(QWidget* w)
    {
        for (; w; w = w->parentWidget())
            if (auto* c = dynamic_cast<ui::TDBControl*>(w))
                return c;
        return nullptr;
    }
};

TEST_F(ScreenKeyboardTest, AfterF5TheTreeTakesTheArrowsAtOnce)
{
    openTree("H");
    ASSERT_EQ(QApplication::focusWidget(), w->TreeView1);
    const QModelIndex before = w->TreeView1->currentIndex();
    ASSERT_TRUE(before.isValid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    const QModelIndex after = w->TreeView1->currentIndex();
    EXPECT_NE(after, before);
    // And Enter opens the node the arrow reached.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_NE(activeClass(), "");
    EXPECT_EQ(w->TreeView1->currentIndex(), after);
}

TEST_F(ScreenKeyboardTest, TheErrorListOpensOnItsFirstLineAndDownEnterOpenTheNext)
{
    openTree("S");
    paradox::Table& t = data->tbl0104();
    ASSERT_TRUE(t.edit().isOk());
    ASSERT_TRUE(t.setString("V031", "1").isOk());
    ASSERT_TRUE(t.post().isOk());
    w->SBValidaInformacoesClick();
    ASSERT_TRUE(errors->isVisible());
    ASSERT_GT(errors->ListBoxRelacaoErros->count(), 1);
    ASSERT_TRUE(QTest::qWaitForWindowActive(errors));
    EXPECT_EQ(QApplication::focusWidget(), errors->ListBoxRelacaoErros);
    EXPECT_EQ(errors->ListBoxRelacaoErros->currentRow(), 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(errors->ListBoxRelacaoErros->currentRow(), 1);
    const QString line = errors->ListBoxRelacaoErros->item(1)->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(errors->isHidden());
    // The block of that line is open, and the tree shows it.
    const QString className = activeClass();
    ASSERT_NE(className, "");
    EXPECT_EQ(className.mid(9, 2), line.mid(5, 2)) << line.toStdString();
    const QString no = w->TreeView1->currentIndex().data().toString();
    EXPECT_TRUE(no.contains(QStringLiteral("BLOCO ") + line.mid(5, 2), Qt::CaseInsensitive)) << no.toStdString();
}

TEST_F(ScreenKeyboardTest, ArrowsWalkEveryOptionInReadingOrderAndSpaceChooses)
{
    openTree("H");
    click(QStringLiteral("BLOCO 03"));
    entry::TFrmBloco* f = block("TFrmBloco03");
    ASSERT_TRUE(f);
    // Every group of several columns with nothing chosen yet.
    int seen = 0;
    for (ui::TDBRadioGroup* g : f->findChildren<ui::TDBRadioGroup*>()) {
        if (g->columns() < 2 || g->itemIndex() >= 0 || !g->isEnabled() || g->count() < 3)
            continue;
        ++seen;
        const std::string name = g->objectName().toStdString();
        g->button(0)->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < g->count(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            EXPECT_EQ(QApplication::focusWidget(), g->button(i)) << name << " " << i;
        }
        // At the last option Down stays; Up goes back one; nothing chosen.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), g->button(g->count() - 1)) << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), g->button(g->count() - 2)) << name;
        EXPECT_EQ(g->itemIndex(), -1) << name;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(g->itemIndex(), g->count() - 2) << name;
        EXPECT_EQ(g->accessibleDescription(), QStringLiteral("escolhido: ") + g->button(g->count() - 2)->text());
        settle();
    }
    EXPECT_GT(seen, 0);
}

TEST_F(ScreenKeyboardTest, F6IntoABlockLandsOnItsFirstEnabledBox)
{
    openTree("D");
    for (const char* no : {"BLOCO 04", "BLOCO 03", "BLOCO 13", "BLOCO 02"}) {
        click(QString::fromLatin1(no));
        QWidget* form = w->activeBlock();
        ASSERT_TRUE(form) << no;
        w->TreeView1->setFocus();
        QTest::keyClick(w->windowHandle(), Qt::Key_F6);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus) << no;
        ASSERT_TRUE(form->isAncestorOf(focus)) << no;
        EXPECT_TRUE(controlOf(focus)) << no << ": " << focus->metaObject()->className() << " "
                                      << focus->objectName().toStdString();
        EXPECT_TRUE(focus->isEnabled()) << no;
        // No enabled box comes before it in the tab order.
        for (QWidget* x = form->nextInFocusChain(); x && x != focus; x = x->nextInFocusChain())
            if (form->isAncestorOf(x) && controlOf(x) && x->isVisible() && x->isEnabled() &&
                (x->focusPolicy() & Qt::TabFocus))
                ADD_FAILURE() << no << ": " << x->objectName().toStdString() << " comes first";
    }
}

TEST_F(ScreenKeyboardTest, AnEmptyCnpjTakesItsDigitsFromTheFirstPositionWhereverClicked)
{
    ShellTest::TearDown();
    ShellTest::SetUp();
    w = std::make_unique<app::TFrmPrincipal>(*context);
    w->loadTree = [](app::TFrmPrincipal&, const std::string&) {};
    w->show();
    w->newFormAction->trigger();
    entry::TFrmBloco01* d = w->FrmBloco01;
    ASSERT_TRUE(d);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    const QLineEdit* e = d->V028;
    for (double where : {0.5, 0.9, 0.2}) {
        d->V028->clear();
        const QPoint point(static_cast<int>(e->width() * where), e->height() / 2);
        QTest::mouseClick(d->V028, Qt::LeftButton, {}, point);
        QTest::keyClicks(d->V028, QStringLiteral("11222333000181"));
        EXPECT_EQ(d->V028->displayText(), QStringLiteral("11.222.333/0001-81")) << where;
    }
    // A box already holding digits is edited where the clerk clicked.
    d->V028->setText(QStringLiteral("11.222.333/0001-81"));
    QTest::mouseClick(d->V028, Qt::LeftButton, {}, QPoint(e->width() - 4, e->height() / 2));
    EXPECT_EQ(d->V028->cursorPosition(), d->V028->displayText().size());
}

// A box is checked when it is left, whatever kind of box: a year of letters
// is refused at Tab, not at the next block switch.
TEST_F(ScreenKeyboardTest, AYearBoxIsCheckedWhenItIsLeft)
{
    openTree("H");
    click(QStringLiteral("BLOCO 03"));
    ui::TDBEdit* year = box("TFrmBloco03", "V031ANOATIV");
    ASSERT_TRUE(year);
    year->setFocus(Qt::TabFocusReason);
    prompter.clear();
    QTest::keyClicks(year, QStringLiteral("ab/5"));
    QTest::keyClick(year, Qt::Key_Tab);
    settle();
    EXPECT_EQ(texts(), (std::vector<std::string>{"ANO INVÁLIDO !!!"}));
    EXPECT_EQ(QApplication::focusWidget(), year);
    EXPECT_TRUE(data->tbl0104().isNull("V031ANOATIV") || data->tbl0104().asString("V031ANOATIV").empty());
}

// The frame of a rule's boxes shows whole around every kind of box: the
// four sides of each frame are painted on screen, none hidden by a neighbour.
TEST_F(ScreenKeyboardTest, TheRuleFrameShowsWholeAroundEveryKindOfBox)
{
    openTree("H");
    QWidget* form = w->AbreBloco(QStringLiteral("TFrmBloco09Inter"));
    ASSERT_TRUE(form);
    settle();
    QStringList fields;
    for (QWidget* c : form->findChildren<QWidget*>())
        if (auto* d = dynamic_cast<ui::TDBControl*>(c); d && c->isVisibleTo(form))
            fields << d->dataField();
    ASSERT_GT(fields.size(), 10);
    app::markRuleFields(form, fields);
    settle();
    const QImage image = w->grab().toImage();
    EXPECT_TRUE(image.save(QString::fromStdString(screenshots() + "/MarcaBloco09Internacao.png")));
    const QColor red = QColor::fromRgb(app::markColourRgb);
    auto* f = qobject_cast<entry::TFrmBloco*>(form);
    ASSERT_TRUE(f);
    QWidget* viewport = f->scrollBox1()->viewport();
    const QRect shown(viewport->mapTo(w.get(), QPoint(0, 0)), viewport->size());
    int seen = 0;
    for (QWidget* m : form->findChildren<QWidget*>(QStringLiteral("fieldMark"))) {
        // The middle of each side of the frame, in the window's picture.
        const QRect r(m->mapTo(w.get(), QPoint(0, 0)), m->size());
        if (!m->isVisible() || !shown.contains(r))
            continue;
        ++seen;
        const QPoint sides[] = {{r.left() + 1, r.center().y()},
                                {r.right() - 1, r.center().y()},
                                {r.center().x(), r.top() + 1},
                                {r.center().x(), r.bottom() - 1}};
        int painted = 0;
        for (const QPoint& p : sides)
            painted += QColor(image.pixel(p)) == red ? 1 : 0;
        EXPECT_EQ(painted, 4) << "frame at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    EXPECT_GT(seen, 5);
}

} // namespace
} // namespace orv::test
