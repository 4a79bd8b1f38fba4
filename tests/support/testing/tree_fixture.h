// For the block tree's window tests: the main window over a freshly
// installed data folder, shown offscreen with the error list window beside
// it, and helpers that click tree nodes and look at the open block form.
#pragma once

#include "testing/shell_fixture.h"

#include "app/frm_principal.h"
#include "entry/forms/block_form.h"
#include "entry/forms/form_frame.h"
#include "errors/ui/frm_relacao_erros.h"
#include "ui/db_edit.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <memory>
#include <set>

namespace orv::test {

class TreeTest : public ShellTest {
protected:
    void TearDown() override
    {
        w.reset();
        ShellTest::TearDown();
    }

    // The main window of a questionnaire of form type `tipo`, its tree not
    // shown yet.
    app::TFrmPrincipal& make(const std::string& type)
    {
        saveQuestionnaire(type);
        w = std::make_unique<app::TFrmPrincipal>(*context);
        w->resize(1100, 760);
        errors = new errors::TFrmRelacaoErros(prompter, "", w.get());
        w->setErrorList(errors);
        w->show();
        QApplication::processEvents();
        return *w;
    }

    // Lets closed windows go.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The first node whose caption starts with `inicio`, in file order.
    QModelIndex node(const QString& beginning) const
    {
        const QModelIndexList found = w->treeModel->match(w->treeModel->index(0, 0), Qt::DisplayRole, beginning, 1,
                                                          Qt::MatchStartsWith | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.first();
    }

    // Clicks a node with the mouse, as the clerk does.
    void click(const QString& beginning)
    {
        const QModelIndex i = node(beginning);
        ASSERT_TRUE(i.isValid()) << beginning.toStdString();
        w->TreeView1->scrollTo(i);
        const QRect r = w->TreeView1->visualRect(i);
        ASSERT_FALSE(r.isEmpty()) << beginning.toStdString();
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }

    // The class of the block form in front, "" when none.
    QString activeClass() const
    {
        QWidget* f = w->activeBlock();
        if (!f)
            return {};
        if (auto* b = qobject_cast<entry::TFrmBloco*>(f))
            return b->className();
        const QString c = QString::fromLatin1(f->metaObject()->className());
        return c.mid(c.lastIndexOf(u':') + 1);
    }

    entry::TFrmBloco* block(const char* className) const
    {
        return w ? qobject_cast<entry::TFrmBloco*>(w->blockArea->openForm(QString::fromLatin1(className))) : nullptr;
    }

    // The edit box bound to a field in the open form of `classe`.
    ui::TDBEdit* box(const char* className, const char* field) const
    {
        entry::TFrmBloco* f = block(className);
        if (!f)
            return nullptr;
        for (ui::TDBEdit* e : f->findChildren<ui::TDBEdit*>())
            if (e->dataField().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return e;
        return nullptr;
    }

    // Types into a box as the clerk does.
    void typeIn(const char* className, const char* field, const QString& text)
    {
        ui::TDBEdit* e = box(className, field);
        ASSERT_TRUE(e) << className << " " << field;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    // The colour drawn at a point of a widget (widget coordinates), as the
    // clerk sees it: what the panel paints, whatever its palette says.
    static QColor paintedColour(QWidget* widget, QPoint at)
    {
        const QPixmap shot = widget->grab();
        const qreal ratio = shot.devicePixelRatio();
        return shot.toImage().pixelColor(QPoint(qRound(at.x() * ratio), qRound(at.y() * ratio)));
    }

    // The fields of the disabled data controls of a form.
    static std::set<std::string> disabled(QWidget* form)
    {
        std::set<std::string> r;
        for (QWidget* c : form->findChildren<QWidget*>())
            if (auto* d = dynamic_cast<ui::TDBControl*>(c); d && !c->isEnabled())
                r.insert(d->dataField().toUpper().toStdString());
        return r;
    }

    // Double-clicks the first line of the error list that starts with `inicio`.
    void doubleClick(const QString& line)
    {
        errors->ListBoxRelacaoErros->clear();
        errors->ListBoxRelacaoErros->addItem(line);
        errors->show();
        QApplication::processEvents();
        QListWidgetItem* item = errors->ListBoxRelacaoErros->item(0);
        const QRect r = errors->ListBoxRelacaoErros->visualItemRect(item);
        // A double-click is a click and a second press that the system marks as double.
        QTest::mouseClick(errors->ListBoxRelacaoErros->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(errors->ListBoxRelacaoErros->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }

    std::unique_ptr<app::TFrmPrincipal> w;
    errors::TFrmRelacaoErros* errors = nullptr;
};

} // namespace orv::test
