// The block tree: the form-type look, the loading of a tree file into the
// tree's model, the three steps that every opening of a block form runs on
// the open form (marking blank check boxes, the form type's adjustments, the
// colour), and the BlockTree object that puts them together. The main window
// owns one; the error list opens blocks through the same AbreBloco.
#pragma once

#include "app/tree_file.h"
#include "store/fwd.h"

#include <QColor>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QMdiSubWindow;
class QStandardItemModel;
class QWidget;

namespace orv::entry {
class BlockArea;
class FormStock;
} // namespace orv::entry

namespace orv::paradox {
class Table;
}

namespace orv::ui {
class Context;
}

namespace orv::app {

// "H" 255,219,136; "D" 255,230,255; any other value 207,224,207.
QColor CorTipoForm(const std::string& formType);
// "AMB./HOSP.", "SADT", any other value "SIMPLIFICADO".
QString formTypeLabel(const std::string& formType);

// Replaces the model's nodes with the file's, by their levels.
void fillModel(QStandardItemModel& model, const TreeFile& file);
// The node with index `n` in file order (the order of the lines), or an
// invalid index when the tree has fewer nodes.
QModelIndex nodeAtIndex(const QStandardItemModel& model, int n);

// Sets "F" in every field of `tabela` that a data-aware check box of the
// form edits and that is still blank, so that a box never touched is saved
// as unticked; the boxes then show it. The record is left in edit state,
// for the caller to post. False (after telling the user) when the table
// refused.
bool MarcaCheckBoxes(QWidget* form, paradox::Table& table, ui::Context& context);

// Paints every panel and scroll box of the form.
void ColoreBloco(QWidget* form, const QColor& colour);

// Applies what the form type changes on an open form of class `classe`:
// the excluded items disabled (edit boxes also greyed), block 03's
// in-patient answer of the simplified form stored, block 11's in-patient
// panels hidden. Blocks and form types without adjustments stay as built.
void AjustaBloco(QWidget* form, const QString& className, const std::string& formType, ui::Context& context);

// The colour of a greyed edit box: the desktop's menu colour.
QColor disabledColour();

// The tree's nodes and the block forms they open in the block area. It
// knows nothing of the main window: the window runs its own guards (the
// zero check, the posting) before asking it to open or close anything.
class BlockTree {
public:
    BlockTree(QStandardItemModel& model, entry::BlockArea& area, ui::Context& context, store::TDataModuleORV& data,
              store::Prompter& prompter);
    ~BlockTree();
    BlockTree(const BlockTree&) = delete;
    BlockTree& operator=(const BlockTree&) = delete;

    // Replaces the tree's nodes with those of the form type's file in the
    // support folder; false (the user told) when the file cannot be read or
    // has a bad level.
    bool CarregaArvore(const QString& supportFolder, const std::string& formType);
    // The class of the form a node opens ("TFrmAdvertencias": the instructions).
    static QString classOf(const QModelIndex& node);
    // Closes whatever is open, then opens the node's block form or the
    // instructions window.
    void openNode(const QModelIndex& node);
    // Opens one block form by class: shown or created, bound, then what its
    // catalogue entry asks (block 03's and 04's own step, the check-box
    // marking, the form type's adjustments), and painted. nullptr, the user
    // told, for a class the catalogue does not know.
    QWidget* AbreBloco(const QString& className);
    // Closes the instructions window and every open block form in the
    // catalogue's close order; the observations form too when asked.
    void closeBlocks(bool withObservations);

    // The forms made ahead for the tree's blocks.
    entry::FormStock& stock() { return *stock_; }
    // Whether nothing is left for the idle time: every form made ahead,
    // every mark posted, every window a click left freed.
    bool idle() const;

private:
    // Closes the windows that a click leaves: each is hidden and out of
    // the area's references at once, and freed once the next form has been
    // drawn (the clerk does not wait for hundreds of controls to go).
    void leaveBlocks();
    // Posts the check-box marks of the last opening and frees the windows
    // left by the last click.
    void finishSwitch();
    // Does that once `shown` has been drawn.
    void finishAfterPaint(QWidget* shown);

    QStandardItemModel& model_;
    entry::BlockArea& area_;
    ui::Context& context_;
    store::TDataModuleORV& data_;
    store::Prompter& prompter_;
    std::unique_ptr<entry::FormStock> stock_;
    std::vector<QPointer<QMdiSubWindow>> left_;
    // The tables whose blank check boxes an opening marked, to post.
    std::vector<paradox::Table*> marked_;
    QTimer freeTimer_;
    // The paints awaited for that (each watcher goes once it fired).
    std::vector<QPointer<QObject>> freeWatches_;
};

} // namespace orv::app
