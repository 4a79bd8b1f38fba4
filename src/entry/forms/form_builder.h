// Turns a catalogue entry into the widgets of its block form, in screen
// order, so that walking the form's children meets the controls as the
// clerk sees them. Every data control is named after its field and bound
// through the form's data source of the field's table.
#pragma once

#include "catalogue/catalogue.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QWidget;

namespace orv::ui {
class TDataSource;
class TDBRadioGroup;
} // namespace orv::ui

namespace orv::entry {

class TFrmBloco;

class FormBuilder {
public:
    explicit FormBuilder(TFrmBloco& form);
    // Fills the scroll box's content widget with the form's items.
    void build(QWidget* content);

    // The on-screen width of an edit box of `chars` characters.
    static int boxWidth(const QWidget* box, int chars);

private:
    // Lays out a list of items in `columns` columns (top to bottom, then
    // left to right) inside `parent`, appending to `layout`.
    void layItems(const std::vector<catalogue::Item>& items, int columns, QWidget* parent, QBoxLayout* layout);
    void layColumns(const std::vector<const catalogue::Item*>& items, int columns, QWidget* parent, QBoxLayout* layout);
    void layRows(const std::vector<const catalogue::Item*>& rows, QWidget* parent, QBoxLayout* layout,
                 const std::vector<const catalogue::Item*>& aside);
    // One item as a widget of its own (group, panel, radio, check, grid,
    // text, button), or its controls added to `line` (edit, combo, memo).
    QWidget* makeItem(const catalogue::Item& item, QWidget* parent, QBoxLayout* line);
    QWidget* makeGroup(const catalogue::Item& item, QWidget* parent, QBoxLayout* line);
    QWidget* makePanel(const catalogue::Item& item, QWidget* parent, QBoxLayout* line);
    QWidget* makeLoneRow(const catalogue::Item& item, QWidget* parent, QBoxLayout* line);
    // The headings of an over-columns panel, which the next table built
    // places over its columns.
    void makeHeadingsLine(const catalogue::Item& item, QWidget* frame, QBoxLayout* layout);
    QWidget* makeRadio(const catalogue::Item& item, QWidget* parent);
    // An edit, combo or memo: onto `line` (nullptr returned), or on a
    // holder of its own when there is no line.
    QWidget* makeLoneBox(const catalogue::Item& item, QWidget* parent, QBoxLayout* line);
    void addBox(const catalogue::Item& item, QWidget* parent, QBoxLayout* line, bool withNumber);
    QWidget* makeGrid(const catalogue::Grid& grid, QWidget* parent);
    // The heading rows of a quantity table from layout row `r`; returns
    // the first row after them.
    int addGridHeadings(const catalogue::Grid& grid, QWidget* frame, QGridLayout* layout, int r);
    // One row of boxes (or check boxes) at layout row `r`.
    void addGridRow(const catalogue::Grid& grid, const catalogue::GridRow& row, QWidget* frame, QGridLayout* layout,
                    int r, int numberWidth);
    QLabel* numberLabel(const std::string& number, QWidget* parent);
    void placeBeside(const catalogue::Item& item, QWidget* parent, QBoxLayout* fallback);
    ui::TDataSource* source(store::TableId table);
    void applyState(const catalogue::Item& item, QWidget* w);

    // The headings of a panel standing over the columns of the next table
    // built; empty when none waits.
    QWidget* headingsHolder_ = nullptr;
    QList<QLabel*> waitingHeadings_;

    TFrmBloco& form_;
    // What stands beside what: the line of every captioned item so far.
    std::vector<std::pair<QString, QBoxLayout*>> lines_;
    std::vector<ui::TDBRadioGroup*> radios_;
};

} // namespace orv::entry
