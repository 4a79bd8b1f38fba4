#include "ui/db_data_source.h"

#include "store/prompter.h"

#include <QApplication>

#include <algorithm>

namespace orv::ui {

namespace {

// Every live source in creation order, for the post-all routine.
std::vector<TDataSource*>& liveSources()
{
    static std::vector<TDataSource*> sources;
    return sources;
}

std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}

orv::Prompter*& refusalPrompter()
{
    static orv::Prompter* prompter = nullptr;
    return prompter;
}

} // namespace

void beep()
{
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> handler) { beepHandler() = std::move(handler); }

TDataSource::TDataSource(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
    liveSources().push_back(this);
}

TDataSource::~TDataSource()
{
    auto& live = liveSources();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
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

paradox::Status TDataSource::flushPendingEdits(const paradox::Table& table)
{
    const auto sources = liveSources();
    for (TDataSource* s : sources) {
        if (s->table_ != &table)
            continue;
        paradox::Status st = s->flushPendingEdits();
        if (!st)
            return st;
    }
    return paradox::Status::ok();
}

paradox::Status TDataSource::flushAllPendingEdits()
{
    const auto sources = liveSources();
    for (TDataSource* s : sources) {
        paradox::Status st = s->flushPendingEdits();
        if (!st)
            return st;
    }
    return paradox::Status::ok();
}

bool TDataSource::edit()
{
    if (!table_ || !table_->isOpen())
        return false;
    switch (table_->state()) {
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

void TDataSource::setPrompter(orv::Prompter* prompter) { refusalPrompter() = prompter; }
orv::Prompter* TDataSource::prompter() { return refusalPrompter(); }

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
    loading_ = true;
    loadFromField();
    loading_ = false;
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
    reportRefusal(st);
    onRefused();
    return st;
}

bool TDBControl::beginUserEdit()
{
    if (loading_)
        return false;
    if (!table() || !fieldDef() || !source_->edit()) {
        beep();
        return false;
    }
    modified_ = true;
    return true;
}

void TDBControl::reportRefusal(const paradox::Status& status)
{
    // The field checks have shown their own box already.
    if (status.code() == paradox::Status::Code::Refused)
        return;
    if (orv::Prompter* p = refusalPrompter())
        p->error(std::nullopt, status.message());
    else
        beep();
}

} // namespace orv::ui
