// The data-aware controls and the data source that ties them to a table.
//
// A TDataSource stands between a form's controls and one paradox::Table of
// the data module. Forms are built with unbound sources; whoever opens a
// form binds each source to its table (setDataSet) on every opening, which
// reloads every control. A control keeps what the user typed as a pending
// edit until it loses the focus or until the table is about to be posted:
// the post-all routine calls flushPendingEdits() first, so that the field
// checks run and the pending values reach the record.
//
// Each source belongs to the windows' context (context.h), which finds it
// for the post-all routine and lends its controls the prompter and the beep.
// The controls (db_edit.h, db_check_box.h, db_radio_group.h,
// db_combo_box.h, db_memo.h) are named after the field they edit, so that
// walking a form's children finds them by field.
#pragma once

#include "paradox/table.h"
#include "store/fwd.h"

#include <QObject>
#include <QString>

#include <vector>

namespace orv::ui {

class Context;
class TDBControl;

class TDataSource : public QObject {
    Q_OBJECT
public:
    TDataSource(Context& context, const QString& name = {}, QObject* parent = nullptr);
    ~TDataSource() override;

    // Binds the source to a table (nullptr: unbound); every control reloads.
    void setDataSet(paradox::Table* table);
    paradox::Table* dataSet() const { return table_; }

    // Shows the table's current values again in every control, dropping
    // their pending edits; for changes made to the record by code.
    void refresh();

    // Writes every control's pending edit into the record. Stops at the
    // first value the table refuses and returns that Status; that control
    // keeps the focus with its text selected.
    paradox::Status flushPendingEdits();
    bool hasPendingEdits() const;

    // Puts the table into edit state when it browses. False when the source
    // is unbound, the table is closed or it cannot edit.
    bool edit();

    const std::vector<TDBControl*>& controls() const { return controls_; }

    // The context the source was made for; nullptr once it has gone.
    Context* context() const { return context_; }
    // The context's beep, or the desktop's without a context.
    void beep() const;

signals:
    void dataSetChanged();

private:
    friend class TDBControl;
    friend class Context;
    void attach(TDBControl* control);
    void detach(TDBControl* control);

    Context* context_ = nullptr;
    paradox::Table* table_ = nullptr;
    std::vector<TDBControl*> controls_;
};

// What every data-aware control shares: its field, its source, a pending
// edit and the way back to the record. Not a QObject; each control is a
// Qt widget that also derives from this.
class TDBControl {
public:
    virtual ~TDBControl();
    TDBControl(const TDBControl&) = delete;
    TDBControl& operator=(const TDBControl&) = delete;

    const QString& dataField() const { return field_; }
    void setDataField(const QString& field);
    TDataSource* dataSource() const { return source_; }
    void setDataSource(TDataSource* source);
    // The bound table when the source is bound and the table open.
    paradox::Table* table() const;
    // The field's definition in the bound table, or nullptr.
    const paradox::FieldDef* fieldDef() const;

    bool hasPendingEdit() const { return modified_; }
    // Shows the stored value; drops a pending edit.
    void reload();
    // Writes a pending edit into the field; Ok when there is none.
    paradox::Status commit();

    virtual QWidget* widget() = 0;

protected:
    TDBControl() = default;
    // Shows the stored value (table() may be nullptr: show nothing).
    virtual void loadFromField() = 0;
    // Writes the shown value; called only with a bound table in edit state.
    virtual paradox::Status storeToField(paradox::Table& table) = 0;
    // After the table refused the shown value.
    virtual void onRefused() {}

    // Starts an edit by the user: the table enters edit state. False (and a
    // beep) when it cannot; the caller then drops the change.
    bool beginUserEdit();
    void setPendingEdit(bool modified) { modified_ = modified; }
    bool loading() const { return loading_; }
    // The beep of the source's context.
    void beep() const;
    // Tells the user (through the context's prompter) why the table refused
    // a malformed value (a letter in a number, a text too wide), unless the
    // field checks have already done so; without a context, only a beep.
    void reportRefusal(const paradox::Status& status) const;

public:
    // The dynamic property that holds the item as the form names it
    // ("Sala de Imunização, bloco 05"), set by the form that builds the control.
    static constexpr const char* kItemProperty = "orvItem";
    // What the clerk is told when the table refuses a malformed value.
    std::string refusalText(const paradox::Status& status) const;

private:
    friend class TDataSource;
    QString field_;
    TDataSource* source_ = nullptr;
    bool modified_ = false;
    bool loading_ = false;
};

} // namespace orv::ui
