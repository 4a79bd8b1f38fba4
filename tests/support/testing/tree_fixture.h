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
    app::TFrmPrincipal& cria(const std::string& tipo)
    {
        gravaQuestionario(tipo);
        w = std::make_unique<app::TFrmPrincipal>(*contexto);
        w->resize(1100, 760);
        erros = new errors::TFrmRelacaoErros(prompter, "", w.get());
        w->setRelacaoErros(erros);
        w->show();
        QApplication::processEvents();
        return *w;
    }

    // Lets closed windows go.
    static void assenta()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The first node whose caption starts with `inicio`, in file order.
    QModelIndex no(const QString& inicio) const
    {
        const QModelIndexList achados = w->modeloArvore->match(w->modeloArvore->index(0, 0), Qt::DisplayRole, inicio, 1,
                                                               Qt::MatchStartsWith | Qt::MatchRecursive);
        return achados.isEmpty() ? QModelIndex() : achados.first();
    }

    // Clicks a node with the mouse, as the clerk does.
    void clica(const QString& inicio)
    {
        const QModelIndex i = no(inicio);
        ASSERT_TRUE(i.isValid()) << inicio.toStdString();
        w->TreeView1->scrollTo(i);
        const QRect r = w->TreeView1->visualRect(i);
        ASSERT_FALSE(r.isEmpty()) << inicio.toStdString();
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, r.center());
        assenta();
    }

    // The class of the block form in front, "" when none.
    QString classeAtiva() const
    {
        QWidget* f = w->blocoAtivo();
        if (!f)
            return {};
        if (auto* b = qobject_cast<entry::TFrmBloco*>(f))
            return b->classe();
        const QString c = QString::fromLatin1(f->metaObject()->className());
        return c.mid(c.lastIndexOf(u':') + 1);
    }

    entry::TFrmBloco* bloco(const char* classe) const
    {
        return w ? qobject_cast<entry::TFrmBloco*>(w->AreaBlocos->formAberto(QString::fromLatin1(classe))) : nullptr;
    }

    // The edit box bound to a field in the open form of `classe`.
    ui::TDBEdit* caixa(const char* classe, const char* campo) const
    {
        entry::TFrmBloco* f = bloco(classe);
        if (!f)
            return nullptr;
        for (ui::TDBEdit* e : f->findChildren<ui::TDBEdit*>())
            if (e->dataField().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0)
                return e;
        return nullptr;
    }

    // Types into a box as the clerk does.
    void digita(const char* classe, const char* campo, const QString& texto)
    {
        ui::TDBEdit* e = caixa(classe, campo);
        ASSERT_TRUE(e) << classe << " " << campo;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }

    // The fields of the disabled data controls of a form.
    static std::set<std::string> desabilitados(QWidget* form)
    {
        std::set<std::string> r;
        for (QWidget* c : form->findChildren<QWidget*>())
            if (auto* d = dynamic_cast<ui::TDBControl*>(c); d && !c->isEnabled())
                r.insert(d->dataField().toUpper().toStdString());
        return r;
    }

    // Double-clicks the first line of the error list that starts with `inicio`.
    void duploClique(const QString& linha)
    {
        erros->ListBoxRelacaoErros->clear();
        erros->ListBoxRelacaoErros->addItem(linha);
        erros->show();
        QApplication::processEvents();
        QListWidgetItem* item = erros->ListBoxRelacaoErros->item(0);
        const QRect r = erros->ListBoxRelacaoErros->visualItemRect(item);
        // A double-click is a click and a second press that the system marks as double.
        QTest::mouseClick(erros->ListBoxRelacaoErros->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(erros->ListBoxRelacaoErros->viewport(), Qt::LeftButton, {}, r.center());
        assenta();
    }

    std::unique_ptr<app::TFrmPrincipal> w;
    errors::TFrmRelacaoErros* erros = nullptr;
};

} // namespace orv::test
