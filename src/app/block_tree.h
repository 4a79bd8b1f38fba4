// The block tree's pieces that need no main window: the form-type look, the
// loading of a tree file into the tree's model, and the three steps that
// every opening of a block form runs on the open form (marking blank check
// boxes, the form type's adjustments, the colour). The main window's
// CarregaArvore, TreeView1Click and AbreBloco (block_tree.cpp) put them
// together; the error list opens blocks through the same AbreBloco.
#pragma once

#include "app/tree_file.h"
#include "store/fwd.h"

#include <QColor>
#include <QModelIndex>
#include <QString>

#include <string>

class QStandardItemModel;
class QWidget;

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

// Stores "F" in every field of `tabela` that a data-aware check box of the
// form edits and that is still blank, so that a box never touched is saved
// as unticked; the boxes then show what was stored. False (after telling
// the user) when the table refused.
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

} // namespace orv::app
