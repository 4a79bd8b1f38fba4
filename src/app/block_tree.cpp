// The block tree half of the main window: loading the tree of the form
// type, the click that leaves one block for another, and AbreBloco, the one
// way a block form opens (the error list uses it too).
#include "app/block_tree.h"

#include "app/block_adjustments.h"
#include "app/block_routing.h"
#include "app/frm_principal.h"
#include "catalogue/catalogue.h"
#include "entry/forms/advertencias.h"
#include "entry/forms/block_forms.h"
#include "entry/forms/form_frame.h"
#include "store/data_module.h"
#include "store/prompter.h"
#include "ui/context.h"
#include "ui/db_check_box.h"
#include "ui/db_data_source.h"
#include "ui/db_edit.h"
#include "ui/field_writes.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>

#include <vector>

namespace orv::app {

namespace {

const std::string titulo = "ORV 2005";

void fecha(QWidget* form)
{
    if (!form)
        return;
    // Closing the sub-window closes the form inside it; both go once the
    // current event is over.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->close();
    else
        form->close();
}

void refrescaFontes(QWidget* form, const paradox::Table& tabela)
{
    for (ui::TDataSource* fonte : form->findChildren<ui::TDataSource*>())
        if (fonte->dataSet() == &tabela)
            fonte->refresh();
}

// Posts one field written by the program itself, telling the user when the
// table refuses.
bool gravaCampo(paradox::Table& t, const std::string& campo, const std::string& valor, ui::Context& contexto)
{
    if (contexto.readOnly)
        return false;
    paradox::Status s = contexto.flushPendingEdits(t);
    if (s)
        s = ui::writeFields(t, {{campo, valor}});
    if (!s)
        contexto.prompter.error(titulo, s.message());
    return s.isOk();
}

// Keeps a freeze of the drawing of the block area (where the forms open)
// for the life of a scope, so that a form shows only when complete; the
// tree and the tool bar, which do not change, are not drawn again.
class CongelaDesenho {
public:
    explicit CongelaDesenho(QWidget* janela) : janela_(janela), estava_(janela->updatesEnabled())
    {
        janela_->setUpdatesEnabled(false);
    }
    ~CongelaDesenho() { janela_->setUpdatesEnabled(estava_); }
    CongelaDesenho(const CongelaDesenho&) = delete;
    CongelaDesenho& operator=(const CongelaDesenho&) = delete;

private:
    QWidget* janela_;
    bool estava_;
};

} // namespace

QColor CorTipoForm(const std::string& tipoForm)
{
    if (tipoForm == "H")
        return QColor(255, 219, 136);
    if (tipoForm == "D")
        return QColor(255, 230, 255);
    return QColor(207, 224, 207);
}

QString RotuloTipoForm(const std::string& tipoForm)
{
    if (tipoForm == "H")
        return QStringLiteral("AMB./HOSP.");
    if (tipoForm == "D")
        return QStringLiteral("SADT");
    return QStringLiteral("SIMPLIFICADO");
}

QColor corDesabilitado() { return QApplication::palette("QMenu").color(QPalette::Active, QPalette::Window); }

void preencheModelo(QStandardItemModel& modelo, const TreeFile& arquivo)
{
    modelo.clear();
    // The last node of each level so far: a node of level L hangs under the
    // last node of level L - 1 (the parser refuses deeper jumps).
    std::vector<QStandardItem*> ultimos;
    for (const TreeNode& no : arquivo.nodes) {
        auto* item = new QStandardItem(QString::fromStdString(no.caption));
        item->setEditable(false);
        // The whole name, however narrow the tree.
        item->setToolTip(item->text());
        const size_t nivel = static_cast<size_t>(no.level);
        if (nivel == 0 || ultimos.size() < nivel)
            modelo.appendRow(item);
        else
            ultimos[nivel - 1]->appendRow(item);
        ultimos.resize(nivel + 1);
        ultimos[nivel] = item;
    }
}

QModelIndex noDoIndice(const QStandardItemModel& modelo, int n)
{
    if (n < 0)
        return {};
    int contador = 0;
    // Pre-order walk: the order of the file's lines.
    std::vector<QModelIndex> pilha;
    for (int r = modelo.rowCount() - 1; r >= 0; --r)
        pilha.push_back(modelo.index(r, 0));
    while (!pilha.empty()) {
        QModelIndex i = pilha.back();
        pilha.pop_back();
        if (contador++ == n)
            return i;
        for (int r = modelo.rowCount(i) - 1; r >= 0; --r)
            pilha.push_back(modelo.index(r, 0, i));
    }
    return {};
}

bool MarcaCheckBoxes(QWidget* form, paradox::Table& tabela, ui::Context& contexto)
{
    // Read only: the blank boxes stay blank on disk, and nobody is bothered.
    if (!form || !tabela.isOpen() || tabela.isEmpty() || contexto.readOnly)
        return true;
    std::vector<std::string> vazios;
    for (ui::TDBCheckBox* caixa : form->findChildren<ui::TDBCheckBox*>()) {
        const std::string campo = caixa->objectName().toStdString();
        if (!tabela.hasField(campo))
            continue;
        if (tabela.isNull(campo) || tabela.asString(campo).empty())
            vazios.push_back(campo);
    }
    if (vazios.empty())
        return true;
    // One post for the whole form: the same record on disk as one post per
    // box, without a write for every box.
    std::vector<ui::FieldValue> desmarcados;
    for (const std::string& campo : vazios)
        desmarcados.push_back({campo, ui::TDBCheckBox::kUnticked});
    paradox::Status s = contexto.flushPendingEdits(tabela);
    if (s)
        s = ui::writeFields(tabela, desmarcados);
    refrescaFontes(form, tabela);
    if (!s)
        contexto.prompter.error(titulo, s.message());
    return s.isOk();
}

void ColoreBloco(QWidget* form, const QColor& cor)
{
    if (form)
        forms::pintaPaineis(form, cor);
}

void AjustaBloco(QWidget* form, const QString& classe, const std::string& tipoForm, ui::Context& contexto)
{
    if (!form)
        return;
    const AjusteBloco ajuste = ajusteDoBloco(classe.toStdString(), tipoForm);
    if (!ajuste.desabilitados.empty()) {
        // Items are named by the field they edit; a few boxes bear a
        // shorter name than their field, so both count.
        QHash<QString, QWidget*> controles;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            auto* c = dynamic_cast<ui::TDBControl*>(w);
            if (!c)
                continue;
            if (!w->objectName().isEmpty())
                controles.insert(w->objectName().toUpper(), w);
            if (!c->dataField().isEmpty())
                controles.insert(c->dataField().toUpper(), w);
        }
        const QColor cinza = corDesabilitado();
        for (const std::string& campo : ajuste.desabilitados) {
            QWidget* w = controles.value(QString::fromStdString(campo).toUpper());
            if (!w)
                continue;
            w->setEnabled(false);
            if (qobject_cast<ui::TDBEdit*>(w)) {
                QPalette p = w->palette();
                for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                    p.setColor(g, QPalette::Base, cinza);
                w->setPalette(p);
            }
        }
    }
    if (ajuste.gravaV033Sem) {
        paradox::Table& t = contexto.dados.tbl0104();
        if (t.isOpen() && !t.isEmpty() && gravaCampo(t, "V033", "2", contexto))
            refrescaFontes(form, t);
    }
    if (ajuste.escondePaineisDoBloco11) {
        // The block's panels stand in one column: with the two in-patient
        // panels hidden, the neonatal panel moves up into their place at
        // the top of the block, as wide as the column.
        for (const char* nome : {"Panel2", "Panel3"})
            if (auto* p = form->findChild<QWidget*>(QString::fromLatin1(nome)))
                p->hide();
    }
}

// ---- The main window's side -------------------------------------------

bool TFrmPrincipal::CarregaArvore(const std::string& tipoForm)
{
    const QString caminho = QDir(pastaApoio).filePath(QString::fromStdString(treeFileName(tipoForm)));
    const TreeFile arquivo = loadTreeFile(caminho.toStdString());
    // A file that cannot be read leaves the tree as it was; a level error
    // keeps the nodes read before it.
    if (arquivo.nodes.empty() && arquivo.error) {
        prompter_.error(titulo, *arquivo.error);
        return false;
    }
    preencheModelo(*modeloArvore, arquivo);
    if (arquivo.error) {
        prompter_.error(titulo, *arquivo.error);
        return false;
    }
    return true;
}

void TFrmPrincipal::mostraTipoForm(const std::string& tipoForm)
{
    // A new label every time; the previous one goes first.
    delete lblTipoForm.data();
    auto* l = new QLabel(RotuloTipoForm(tipoForm), BarraFerramentas);
    l->setObjectName(QStringLiteral("lblTipoForm"));
    QFont f = forms::formFont();
    f.setBold(true);
    l->setFont(f);
    poeNoCabecalho(l);
    l->show();
    l->raise();
    lblTipoForm = l;
}

void TFrmPrincipal::fechaBlocos(bool observacoes)
{
    fecha(AreaBlocos->formAberto(QStringLiteral("TFrmAdvertencias")));
    for (const catalogue::Form* f : catalogue::closeOrder()) {
        if (!observacoes && f->block == catalogue::kObservations)
            continue;
        fecha(AreaBlocos->formAberto(QString::fromStdString(f->className)));
    }
}

void TFrmPrincipal::TreeView1Click()
{
    if (VerificaZeros())
        return;
    atualizaCabecalho();
    if (!GravaTabelas())
        return;

    fechaBlocos(true);
    if (QMdiSubWindow* resto = AreaBlocos->activeSubWindow())
        resto->close();

    mostraTipoForm(contexto_.SessaoTipoForm);
    const QColor cor = CorTipoForm(contexto_.SessaoTipoForm);

    const QModelIndex no = TreeView1->currentIndex();
    const std::string legenda = no.isValid() ? no.data().toString().toStdString() : std::string();
    const QString classe = QString::fromStdString(formaDaLegenda(legenda));
    if (classe != QLatin1String("TFrmAdvertencias")) {
        // The tree keeps its width: narrowed, it would cut the block names.
        AbreBloco(classe);
        return;
    }
    CongelaDesenho congela(AreaBlocos);
    QWidget* instrucoes = forms::criaForm(classe, contexto_);
    forms::abreComoFilha(AreaBlocos, instrucoes, classe);
    ColoreBloco(instrucoes, cor);
}

QWidget* TFrmPrincipal::AbreBloco(const QString& classe)
{
    CongelaDesenho congela(AreaBlocos);

    auto* form = qobject_cast<forms::TFrmBloco*>(AreaBlocos->formAberto(classe));
    if (form) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
            sub->showMaximized();
            AreaBlocos->setActiveSubWindow(sub);
        }
        form->show();
    } else {
        form = forms::criaFormBloco(classe, contexto_);
        if (!form) {
            prompter_.error(titulo, "O bloco " + classe.toStdString() + " não existe nesta versão.");
            return nullptr;
        }
        forms::abreComoFilha(AreaBlocos, form, form->classe());
    }

    form->bindTables(dados_);

    const catalogue::Handling& h = form->catalogo().handling;
    const std::string& tipo = contexto_.SessaoTipoForm;
    form->aoAbrir(tipo);
    for (TableId tabela : h.markedTables)
        MarcaCheckBoxes(form, dados_.tabela(tabela), contexto_);
    if (h.adjusted)
        AjustaBloco(form, form->classe(), tipo, contexto_);

    ColoreBloco(form, CorTipoForm(tipo));
    return form;
}

} // namespace orv::app
