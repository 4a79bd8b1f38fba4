// The block tree half of the main window: loading the tree of the form
// type, the click that leaves one block for another, and AbreBloco, the one
// way a block form opens (the error list uses it too).
#include "app/block_tree.h"

#include "app/block_adjustments.h"
#include "app/block_routing.h"
#include "catalogue/catalogue.h"
#include "entry/forms/advertencias.h"
#include "entry/forms/block_forms.h"
#include "entry/forms/form_frame.h"
#include "entry/forms/form_stock.h"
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

#include <algorithm>
#include <vector>

namespace orv::app {

namespace {

const std::string title = "ORV 2005";

// When the next form has not been drawn by then, what a switch leaves for
// after the frame (the marks to post, the windows to free) is done all the
// same.
constexpr int kFreeFallbackMs = 250;

void closeForm(QWidget* form)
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

void refreshFonts(QWidget* form, const paradox::Table& table)
{
    for (ui::TDataSource* font : form->findChildren<ui::TDataSource*>())
        if (font->dataSet() == &table)
            font->refresh();
}

// Posts one field written by the program itself, telling the user when the
// table refuses.
bool storeField(paradox::Table& t, const std::string& field, const std::string& value, ui::Context& context)
{
    if (context.readOnly)
        return false;
    paradox::Status s = context.flushPendingEdits(t);
    if (s)
        s = ui::writeFields(t, {{field, value}});
    if (!s)
        context.prompter.error(title, s.message());
    return s.isOk();
}

// Keeps a freeze of the drawing of the block area (where the forms open)
// for the life of a scope, so that a form shows only when complete; the
// tree and the tool bar, which do not change, are not drawn again.
class PaintFreeze {
public:
    explicit PaintFreeze(QWidget* window) : window_(window), wasEnabled_(window->updatesEnabled())
    {
        window_->setUpdatesEnabled(false);
    }
    ~PaintFreeze() { window_->setUpdatesEnabled(wasEnabled_); }
    PaintFreeze(const PaintFreeze&) = delete;
    PaintFreeze& operator=(const PaintFreeze&) = delete;

private:
    QWidget* window_;
    bool wasEnabled_;
};

// Calls `visit` on each node in pre-order, the order of the file's lines,
// until it returns true; that node, or none.
template <typename Visit>
QModelIndex walkTree(const QStandardItemModel& model, Visit visit)
{
    std::vector<QModelIndex> stack;
    for (int r = model.rowCount() - 1; r >= 0; --r)
        stack.push_back(model.index(r, 0));
    while (!stack.empty()) {
        const QModelIndex i = stack.back();
        stack.pop_back();
        if (visit(i))
            return i;
        for (int r = model.rowCount(i) - 1; r >= 0; --r)
            stack.push_back(model.index(r, 0, i));
    }
    return {};
}

// The form classes of the tree's nodes, in file order.
QStringList treeClasses(const QStandardItemModel& model)
{
    QStringList classes;
    walkTree(model, [&](const QModelIndex& i) {
        classes << BlockTree::classOf(i);
        return false;
    });
    return classes;
}

} // namespace

QColor CorTipoForm(const std::string& formType)
{
    if (formType == "H")
        return QColor(255, 219, 136);
    if (formType == "D")
        return QColor(255, 230, 255);
    return QColor(207, 224, 207);
}

QString formTypeLabel(const std::string& formType)
{
    if (formType == "H")
        return QStringLiteral("AMB./HOSP.");
    if (formType == "D")
        return QStringLiteral("SADT");
    return QStringLiteral("SIMPLIFICADO");
}

QColor disabledColour() { return QApplication::palette("QMenu").color(QPalette::Active, QPalette::Window); }

void fillModel(QStandardItemModel& model, const TreeFile& file)
{
    model.clear();
    // The last node of each level so far: a node of level L hangs under the
    // last node of level L - 1 (the parser refuses deeper jumps).
    std::vector<QStandardItem*> lastAtLevel;
    for (const TreeNode& node : file.nodes) {
        auto* item = new QStandardItem(QString::fromStdString(node.caption));
        item->setEditable(false);
        // The whole name, however narrow the tree.
        item->setToolTip(item->text());
        const size_t level = static_cast<size_t>(node.level);
        if (level == 0 || lastAtLevel.size() < level)
            model.appendRow(item);
        else
            lastAtLevel[level - 1]->appendRow(item);
        lastAtLevel.resize(level + 1);
        lastAtLevel[level] = item;
    }
}

QModelIndex nodeAtIndex(const QStandardItemModel& model, int n)
{
    if (n < 0)
        return {};
    int counter = 0;
    return walkTree(model, [&](const QModelIndex&) { return counter++ == n; });
}

bool MarcaCheckBoxes(QWidget* form, paradox::Table& table, ui::Context& context)
{
    // Read only: the blank boxes stay blank on disk, and nobody is bothered.
    if (!form || !table.isOpen() || table.isEmpty() || context.readOnly)
        return true;
    std::vector<std::string> emptyFields;
    for (ui::TDBCheckBox* box : form->findChildren<ui::TDBCheckBox*>()) {
        const std::string field = box->objectName().toStdString();
        if (!table.hasField(field))
            continue;
        if (table.isNull(field) || table.asString(field).empty())
            emptyFields.push_back(field);
    }
    if (emptyFields.empty())
        return true;
    // Set together, for one post of the whole form: the same record on disk
    // as one post per box, without a write for every box.
    std::vector<ui::FieldValue> unticked;
    for (const std::string& field : emptyFields)
        unticked.push_back({field, ui::TDBCheckBox::kUnticked});
    paradox::Status s = context.flushPendingEdits(table);
    if (s)
        s = ui::setFieldsInEdit(table, unticked);
    refreshFonts(form, table);
    if (!s)
        context.prompter.error(title, s.message());
    return s.isOk();
}

void ColoreBloco(QWidget* form, const QColor& colour)
{
    if (form)
        entry::paintPanels(form, colour);
}

void AjustaBloco(QWidget* form, const QString& className, const std::string& formType, ui::Context& context)
{
    if (!form)
        return;
    const BlockAdjustment adjustment = blockAdjustment(className.toStdString(), formType);
    if (!adjustment.disabled.empty()) {
        // Items are named by the field they edit; a few boxes bear a
        // shorter name than their field, so both count.
        QHash<QString, QWidget*> controls;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            auto* c = dynamic_cast<ui::TDBControl*>(w);
            if (!c)
                continue;
            if (!w->objectName().isEmpty())
                controls.insert(w->objectName().toUpper(), w);
            if (!c->dataField().isEmpty())
                controls.insert(c->dataField().toUpper(), w);
        }
        const QColor grey = disabledColour();
        for (const std::string& field : adjustment.disabled) {
            QWidget* w = controls.value(QString::fromStdString(field).toUpper());
            if (!w)
                continue;
            w->setEnabled(false);
            if (qobject_cast<ui::TDBEdit*>(w)) {
                QPalette p = w->palette();
                for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                    p.setColor(g, QPalette::Base, grey);
                w->setPalette(p);
            }
        }
    }
    if (adjustment.storeV033No) {
        paradox::Table& t = context.data.tbl0104();
        if (t.isOpen() && !t.isEmpty() && storeField(t, "V033", "2", context))
            refreshFonts(form, t);
    }
    if (adjustment.hideBlock11Panels) {
        // The block's panels stand in one column: with the two in-patient
        // panels hidden, the neonatal panel moves up into their place at
        // the top of the block, as wide as the column.
        for (const char* name : {"Panel2", "Panel3"})
            if (auto* p = form->findChild<QWidget*>(QString::fromLatin1(name)))
                p->hide();
    }
}

// ---- The tree object ---------------------------------------------------

BlockTree::BlockTree(QStandardItemModel& model, entry::BlockArea& area, ui::Context& context,
                     store::TDataModuleORV& data, store::Prompter& prompter)
    : model_(model), area_(area), context_(context), data_(data), prompter_(prompter),
      stock_(std::make_unique<entry::FormStock>(context, &area))
{
    freeTimer_.setSingleShot(true);
    QObject::connect(&freeTimer_, &QTimer::timeout, [this] { finishSwitch(); });
    // Every form opens maximised by itself; the area would also maximise
    // each window it activates and restore the one before it, which shows
    // (and lays out) a closed form again behind the new one.
    area_.setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
}

BlockTree::~BlockTree()
{
    freeTimer_.stop();
    for (const QPointer<QObject>& watch : freeWatches_)
        delete watch.data();
}

void BlockTree::leaveBlocks()
{
    // What an earlier click left and was not freed yet goes first.
    finishSwitch();
    std::vector<QWidget*> open;
    if (QWidget* f = area_.openForm(QStringLiteral("TFrmAdvertencias")))
        open.push_back(f);
    for (const catalogue::Form* f : catalogue::closeOrder())
        if (QWidget* w = area_.openForm(QString::fromStdString(f->className)))
            open.push_back(w);
    for (QWidget* form : open) {
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        if (!sub) {
            closeForm(form);
            continue;
        }
        // As its close handler does: the reference goes now, so that the
        // window is no longer open for anyone.
        area_.clearReference(form);
        sub->hide();
        left_.push_back(sub);
    }
}

bool BlockTree::idle() const
{
    if (!marked_.empty())
        return false;
    for (const QPointer<QMdiSubWindow>& sub : left_)
        if (sub)
            return false;
    return !stock_->hasWork();
}

void BlockTree::finishSwitch()
{
    // A watcher of an earlier paint that fires late finishes what is left
    // by then, which is as good: the marks are posted a little sooner.
    freeTimer_.stop();
    std::vector<paradox::Table*> marked;
    marked.swap(marked_);
    for (paradox::Table* t : marked) {
        if (t->state() != paradox::State::Edit && t->state() != paradox::State::Insert)
            continue;
        // Posted as every post is, durably; a refusal is told now, and the
        // record stays in edit state for the next post to try again.
        const paradox::Status s = t->post();
        if (!s)
            prompter_.error(title, s.message());
    }
    std::vector<QPointer<QMdiSubWindow>> left;
    left.swap(left_);
    // Closed as any window closes (its close handler runs), then freed at
    // once: this runs between two events, outside any of their handlers.
    for (const QPointer<QMdiSubWindow>& sub : left)
        if (sub) {
            sub->close();
            delete sub.data();
        }
}

bool BlockTree::CarregaArvore(const QString& supportFolder, const std::string& formType)
{
    const QString path = QDir(supportFolder).filePath(QString::fromStdString(treeFileName(formType)));
    const TreeFile file = loadTreeFile(path.toStdString());
    // A file that cannot be read leaves the tree as it was; a level error
    // keeps the nodes read before it.
    if (file.nodes.empty() && file.error) {
        prompter_.error(title, *file.error);
        return false;
    }
    fillModel(model_, file);
    if (file.error) {
        prompter_.error(title, *file.error);
        return false;
    }
    return true;
}

void BlockTree::closeBlocks(bool withObservations)
{
    finishSwitch();
    closeForm(area_.openForm(QStringLiteral("TFrmAdvertencias")));
    for (const catalogue::Form* f : catalogue::closeOrder()) {
        if (!withObservations && f->block == catalogue::kObservations)
            continue;
        closeForm(area_.openForm(QString::fromStdString(f->className)));
    }
}

QString BlockTree::classOf(const QModelIndex& node)
{
    const std::string caption = node.isValid() ? node.data().toString().toStdString() : std::string();
    return QString::fromStdString(captionShape(caption));
}

void BlockTree::openNode(const QModelIndex& node)
{
    leaveBlocks();
    if (QMdiSubWindow* remaining = area_.activeSubWindow())
        if (remaining->isVisible())
            remaining->close();

    const QColor colour = CorTipoForm(context_.SessaoTipoForm);
    const QString className = classOf(node);
    if (className != QLatin1String("TFrmAdvertencias")) {
        if (!AbreBloco(className))
            finishSwitch();
        return;
    }
    QWidget* instructions = nullptr;
    {
        PaintFreeze freeze(&area_);
        instructions = entry::makeForm(className, context_);
        entry::openAsChild(&area_, instructions, className);
        ColoreBloco(instructions, colour);
    }
    // The instructions open the tree: the blocks are made while the clerk
    // reads them.
    stock_->keep(treeClasses(model_));
    stock_->refillAfter(instructions);
    finishAfterPaint(instructions);
}

void BlockTree::finishAfterPaint(QWidget* shown)
{
    if (left_.empty() && marked_.empty())
        return;
    // Not drawn soon (a hidden main window): done all the same.
    freeTimer_.start(kFreeFallbackMs);
    std::erase_if(freeWatches_, [](const QPointer<QObject>& watch) { return watch.isNull(); });
    freeWatches_.push_back(entry::afterPaint(shown, [this] { finishSwitch(); }));
}

QWidget* BlockTree::AbreBloco(const QString& className)
{
    PaintFreeze freeze(&area_);

    auto* form = qobject_cast<entry::TFrmBloco*>(area_.openForm(className));
    if (form) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
            sub->showMaximized();
            area_.setActiveSubWindow(sub);
        }
        form->show();
    } else {
        // The blocks of the tree are made ahead; the one asked for is taken
        // from them when ready, else made now, in the same way and at the
        // same size.
        stock_->keep(treeClasses(model_));
        QMdiSubWindow* sub = stock_->take(className);
        if (!sub)
            sub = stock_->makeNow(className);
        if (!sub) {
            prompter_.error(title, "O bloco " + className.toStdString() + " não existe nesta versão.");
            return nullptr;
        }
        form = qobject_cast<entry::TFrmBloco*>(sub->widget());
        entry::openPrepared(&area_, sub, form->className());
    }

    form->bindTables(data_);

    const catalogue::Handling& h = form->catalogueForm().handling;
    const std::string& type = context_.SessaoTipoForm;
    form->onOpen(type);
    for (store::TableId id : h.markedTables) {
        // The blank boxes are stored as unticked once the form is on
        // screen: the post (and its wait for the disk) after the frame.
        paradox::Table& t = data_.table(id);
        if (MarcaCheckBoxes(form, t, context_) &&
            (t.state() == paradox::State::Edit || t.state() == paradox::State::Insert) &&
            std::find(marked_.begin(), marked_.end(), &t) == marked_.end())
            marked_.push_back(&t);
    }
    if (h.adjusted)
        AjustaBloco(form, form->className(), type, context_);

    ColoreBloco(form, CorTipoForm(type));
    // What the clerk may open next is made once this form is on screen, at
    // its size; what the click left goes then too.
    stock_->fitTo(form->className(), form->size());
    stock_->refillAfter(form);
    finishAfterPaint(form);
    return form;
}

} // namespace orv::app
