/*
 * Carries values between a form's controls and the one table their source is bound to. A user's
 * change enters through beginUserEdit(), which puts the table into edit state and marks the
 * control modified; commit() later writes it with storeToField() and reloads what the field then
 * holds. Source and control keep plain pointers to each other, so attach(), detach() and both
 * destructors have to keep the two sides in step.
 */
#include "ui/db_data_source.h"

#include "ui/db_edit.h"

#include "store/prompter.h"
#include "ui/context.h"

#include <QApplication>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>

namespace orv::ui {

TDataSource::TDataSource(Context& context, const QString& name, QObject* parent) : QObject(parent), context_(&context)
{
    setObjectName(name);
    context.sources_.push_back(this);
}

TDataSource::~TDataSource()
{
    if (context_) {
        auto& live = context_->sources_;
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
    // The controls may outlive their source while a form is torn down.
    for (TDBControl* c : controls_)
        c->source_ = nullptr;
}

void TDataSource::setDataSet(paradox::Table* table)
{
    table_ = table;
    refresh();
    emit dataSetChanged();
}

void TDataSource::refresh()
{
    // Copy: a control's load may not change the list, but be safe.
    const auto controls = controls_;
    for (TDBControl* c : controls)
        c->reload();
}

paradox::Status TDataSource::flushPendingEdits()
{
    const auto controls = controls_;
    for (TDBControl* c : controls) {
        // A successful commit() clears its control's mark, so values ahead of a refused one are
        // already in the record and the next flush does not write them again.
        paradox::Status st = c->commit();
        if (!st)
            return st;
    }
    return paradox::Status::ok();
}

bool TDataSource::hasPendingEdits() const
{
    return std::any_of(controls_.begin(), controls_.end(), [](const TDBControl* c) { return c->hasPendingEdit(); });
}

bool TDataSource::edit()
{
    if (!table_ || !table_->isOpen())
        return false;
    switch (table_->state()) {
    // A record being inserted has to stay in Insert; only a browsing table needs the switch.
    case paradox::State::Edit:
    case paradox::State::Insert:
        return true;
    case paradox::State::Browse:
        return table_->edit().isOk();
    case paradox::State::Inactive:
        return false;
    }
    return false;
}

void TDataSource::beep() const
{
    if (context_)
        context_->beep();
    else
        QApplication::beep();
}

void TDataSource::attach(TDBControl* control)
{
    if (std::find(controls_.begin(), controls_.end(), control) == controls_.end())
        controls_.push_back(control);
}

void TDataSource::detach(TDBControl* control)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// --- TDBControl ---------------------------------------------------------------

TDBControl::~TDBControl()
{
    if (source_)
        source_->detach(this);
}

void TDBControl::setDataField(const QString& field)
{
    field_ = field;
    reload();
}

void TDBControl::setDataSource(TDataSource* source)
{
    // Binding to the same source again leaves a pending edit alone, while a real change drops it
    // through reload().
    if (source_ == source)
        return;
    if (source_)
        source_->detach(this);
    source_ = source;
    if (source_)
        source_->attach(this);
    reload();
}

paradox::Table* TDBControl::table() const
{
    if (!source_ || !source_->dataSet() || !source_->dataSet()->isOpen())
        return nullptr;
    return source_->dataSet();
}

const paradox::FieldDef* TDBControl::fieldDef() const
{
    paradox::Table* t = table();
    if (!t || field_.isEmpty())
        return nullptr;
    const int i = t->fieldIndex(field_.toStdString());
    return i < 0 ? nullptr : &t->fields()[static_cast<size_t>(i)];
}

void TDBControl::reload()
{
    modified_ = false;
    // Widget signals raised by the load reach beginUserEdit(), which turns them away while this
    // flag is set. The rollback restores the earlier value instead of plain false, so a nested
    // reload leaves the outer load still marked.
    const QScopedValueRollback<bool> loading(loading_, true);
    loadFromField();
}

paradox::Status TDBControl::commit()
{
    if (!modified_)
        return paradox::Status::ok();
    paradox::Table* t = table();
    if (!t || !fieldDef()) {
        // Nowhere to write: the edit cannot survive, show what is stored.
        reload();
        return paradox::Status::ok();
    }
    // Asked again although beginUserEdit() did so when the change began, because the table may
    // have returned to browsing since.
    if (!source_->edit()) {
        reload();
        return paradox::Status::error(paradox::Status::Code::WrongState,
                                      "A tabela " + t->name() + " não pode ser alterada.");
    }
    paradox::Status st = storeToField(*t);
    if (st) {
        modified_ = false;
        // Show the value as the field holds it ("007" becomes "7").
        reload();
        return st;
    }
    // The report comes first because refusalText() reads the text still in the widget, which a
    // reload in onRefused() would replace. The edit is still pending here: TDBEdit keeps its text
    // and tries again at the next commit(), while controls that reload give the value up.
    reportRefusal(st);
    onRefused();
    return st;
}

bool TDBControl::beginUserEdit()
{
    // A change made by the control's own load is no user action, so it is refused without a beep.
    if (loading_)
        return false;
    if (!table() || !fieldDef()) {
        beep();
        return false;
    }
    if (!source_->edit()) {
        // A questionnaire open for reading says why the key did nothing.
        Context* c = source_->context();
        if (c && c->readOnly)
            c->prompter.error(std::nullopt, Context::kReadOnlyText);
        else
            beep();
        return false;
    }
    modified_ = true;
    return true;
}

void TDBControl::beep() const
{
    if (source_)
        source_->beep();
    else
        QApplication::beep();
}

void TDBControl::reportRefusal(const paradox::Status& status) const
{
    // The field checks have shown their own box already.
    if (status.code() == paradox::Status::Code::Refused)
        return;
    Context* c = source_ ? source_->context() : nullptr;
    if (!c) {
        beep();
        return;
    }
    c->prompter.error(std::nullopt, refusalText(status));
}

std::string TDBControl::refusalText(const paradox::Status& status) const
{
    // The engine names the field and its file; the clerk knows the item by
    // what the form shows beside the box, and needs to hear what is taken.
    QWidget* w = const_cast<TDBControl*>(this)->widget();
    const QString item = w ? w->property(kItemProperty).toString() : QString();
    const paradox::FieldDef* def = fieldDef();
    // The friendlier text needs a malformed value, an item name from the form and a known field;
    // otherwise the engine's message is passed on.
    if (status.code() != paradox::Status::Code::InvalidValue || item.isEmpty() || !def)
        return status.message();
    QString value;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        value = e->text().trimmed();
    std::string text = "O valor \"" + value.toStdString() + "\" não é aceito em " + item.toStdString() + ".\n\n";
    const auto* box = qobject_cast<const TDBEdit*>(w);
    // A count box is on a Number field too, so it is tested before the general case: "1,5" refused
    // there gets the whole-number advice, not the one that offers a decimal comma.
    if (def->type == paradox::FieldType::Number && box && box->wholeNumber())
        text += "Informe um número inteiro: somente algarismos (por exemplo 12).";
    else if (def->type == paradox::FieldType::Number)
        text += "Informe um número: somente algarismos, com vírgula para a parte decimal (por exemplo 12 ou 1,5).";
    else if (def->type == paradox::FieldType::Alpha && value.size() > def->size)
        text += "Informe no máximo " + std::to_string(def->size) + " caracteres.";
    else
        text += "Use somente letras, algarismos e os sinais de pontuação do teclado.";
    return text;
}

} // namespace orv::ui
