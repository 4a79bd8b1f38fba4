// From a line of the error list to the block it speaks of: the main
// window's answer to a double-click in the error list window.
#include "app/block_routing.h"
#include "app/block_tree.h"
#include "app/frm_principal.h"
#include "app/rule_marks.h"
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

void TFrmPrincipal::setRelacaoErros(check::ui::TFrmRelacaoErros* janela)
{
    FrmRelacaoErros = janela;
    if (!janela)
        return;
    janela->aoAbrirLinha = [this](const QString& linha, const QStringList& campos) {
        ListBoxRelacaoErrosDblClick(linha, campos);
    };
    janela->aoImprimir = [this, janela] {
        print::ui::BitBtnImprimirClick(*janela, &dados_.tblCad(), pastaApoio.toStdString(), impressora(), prompter_,
                                       mostraPrevia);
    };
}

QModelIndex TFrmPrincipal::noDoBloco(const QString& classe) const
{
    for (int n = 0;; ++n) {
        const QModelIndex i = noDoIndice(*modeloArvore, n);
        if (!i.isValid())
            return {};
        if (QString::fromStdString(formaDaLegenda(i.data().toString().toStdString())) == classe)
            return i;
    }
}

void TFrmPrincipal::ListBoxRelacaoErrosDblClick(const QString& linha, const QStringList& campos)
{
    if (fechaAssistente)
        fechaAssistente(*this);
    else if (frmGravaDisquete)
        frmGravaDisquete->close();

    // What was typed in the open block is posted before it closes: the
    // block about to open may read the same tables, and nothing typed may
    // be lost on the way. Posting it means the zero guard runs first, as on
    // every other way out of a block, so that no zero is stored; a zero or
    // a refused value stops here with its block open.
    if (VerificaZeros() || !GravaTabelas())
        return;
    fechaBlocos(false);

    const std::string texto = linha.toStdString();
    const DestinoErro destino = destinoDaLinha(texto, contexto_.SessaoTipoForm);
    if (destino.conversaoInvalida) {
        prompter_.error(std::string("ORV 2005"),
                        "A linha \"" + texto + "\" não indica o número do bloco nas posições 6 e 7.");
        return;
    }
    if (destino.form) {
        if (FrmRelacaoErros)
            FrmRelacaoErros->hide();
        // The keyboard follows the clerk to the block, whatever window the
        // desktop would have chosen next.
        raise();
        activateWindow();
        const QString classe = QString::fromStdString(*destino.form);
        QWidget* form = AbreBloco(classe);
        // The tree shows where the clerk now is.
        const QModelIndex no = noDoBloco(classe);
        if (no.isValid()) {
            TreeView1->setCurrentIndex(no);
            TreeView1->scrollTo(no);
        }
        markRuleFields(form, campos);
        return;
    }
    if (destino.selecionaObservacoes) {
        if (FrmRelacaoErros)
            FrmRelacaoErros->hide();
        const QModelIndex obs = noDoIndice(*modeloArvore, 18);
        if (!obs.isValid()) {
            prompter_.error(std::string("ORV 2005"),
                            "A árvore de blocos não tem o item de observações (19ª linha do arquivo " +
                                treeFileName(contexto_.SessaoTipoForm) + ").");
            return;
        }
        TreeView1->setCurrentIndex(obs);
        TreeView1->scrollTo(obs);
    }
}

} // namespace orv::app
