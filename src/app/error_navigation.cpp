// From a line of the error list to the block it speaks of: the main
// window's answer to a double-click in the error list window.
#include "app/block_routing.h"
#include "app/block_tree.h"
#include "app/frm_principal.h"
#include "app/rule_marks.h"
#include "check/answers.h"
#include "check/engine.h"
#include "errors/ui/frm_relacao_erros.h"
#include "print/ui/print_ui.h"
#include "store/data_module.h"
#include "store/prompter.h"
#include "submit/ui/frm_grava_disquete.h"
#include "ui/context.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeView>

namespace orv::app {

void TFrmPrincipal::setErrorList(errors::TFrmRelacaoErros* window)
{
    FrmRelacaoErros = window;
    if (!window)
        return;
    window->onOpenLine = [this](const QString& line, const QStringList& fieldNames, const QString& set, int rule) {
        ListBoxRelacaoErrosDblClick(line, fieldNames, set, rule);
    };
    window->onPrint = [this, window] {
        print::ui::BitBtnImprimirClick(*window, &data_.tblCad(), supportFolder.toStdString(), printer(), prompter_,
                                       showPreview);
    };
}

QModelIndex TFrmPrincipal::blockNode(const QString& className) const
{
    for (int n = 0;; ++n) {
        const QModelIndex i = nodeAtIndex(*treeModel, n);
        if (!i.isValid())
            return {};
        if (QString::fromStdString(captionShape(i.data().toString().toStdString())) == className)
            return i;
    }
}

namespace {

// The boxes of a rule that make it fire over the posted answers, empty ones
// (an answer missing) before filled ones (an answer not allowed); nothing
// when the rule cannot tell.
QList<QStringList> firingBoxes(const check::RuleSets& sets, const store::TDataModuleORV& data, const QString& setName,
                               int rule)
{
    if (setName.isEmpty())
        return {};
    const std::string name = setName.toStdString();
    for (const check::RuleSet* set :
         {sets.s ? sets.s : &check::criticaS(), sets.d ? sets.d : &check::criticaD(),
          sets.h1 ? sets.h1 : &check::criticaH1(), sets.h2 ? sets.h2 : &check::criticaH2()}) {
        if (set->name != name)
            continue;
        const check::FiringFields firing = check::firingFields(*set, rule, check::answersOf(data));
        QList<QStringList> out;
        for (const auto* side : {&firing.empty, &firing.filled}) {
            QStringList names;
            for (const check::FieldRef& f : *side)
                names << QString::fromStdString(f.field);
            out << names;
        }
        return out;
    }
    return {};
}

} // namespace

void TFrmPrincipal::ListBoxRelacaoErrosDblClick(const QString& line, const QStringList& fieldNames,
                                                const QString& ruleSet, int rule)
{
    if (writeDiskWizard)
        writeDiskWizard->close();

    // What was typed in the open block is posted before it closes: the
    // block about to open may read the same tables, and nothing typed may
    // be lost on the way. Posting it means the zero guard runs first, as on
    // every other way out of a block, so that no zero is stored; a zero or
    // a refused value stops here with its block open.
    if (VerificaZeros() || !GravaTabelas())
        return;
    closeBlocks(false);

    const std::string text = line.toStdString();
    const ErrorTarget target = targetOfLine(text, context_.SessaoTipoForm);
    if (target.invalidConversion) {
        prompter_.error(std::string("ORV 2005"),
                        "A linha \"" + text + "\" não indica o número do bloco nas posições 6 e 7.");
        return;
    }
    if (target.form) {
        if (FrmRelacaoErros)
            FrmRelacaoErros->hide();
        // The keyboard follows the clerk to the block, whatever window the
        // desktop would have chosen next.
        raise();
        activateWindow();
        const QString className = QString::fromStdString(*target.form);
        QWidget* form = AbreBloco(className);
        // The tree shows where the clerk now is.
        const QModelIndex node = blockNode(className);
        if (node.isValid()) {
            TreeView1->setCurrentIndex(node);
            TreeView1->scrollTo(node);
        }
        markRuleFields(form, fieldNames, firingBoxes(ruleSets, data_, ruleSet, rule));
        return;
    }
    if (target.selectObservations) {
        if (FrmRelacaoErros)
            FrmRelacaoErros->hide();
        const QModelIndex obs = nodeAtIndex(*treeModel, 18);
        if (!obs.isValid()) {
            prompter_.error(std::string("ORV 2005"),
                            "A árvore de blocos não tem o item de observações (19ª linha do arquivo " +
                                treeFileName(context_.SessaoTipoForm) + ").");
            return;
        }
        TreeView1->setCurrentIndex(obs);
        TreeView1->scrollTo(obs);
    }
}

} // namespace orv::app
