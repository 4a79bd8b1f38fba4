/*
 * Lends the data module a live view of the session's form type for as long as the context exists,
 * and walks the registered sources to flush typed edits.
 */
#include "ui/context.h"

#include "store/data_module.h"
#include "ui/db_data_source.h"

#include <QApplication>

namespace orv::ui {

Context::Context(store::TDataModuleORV& data_, store::Prompter& prompter_) : data(data_), prompter(prompter_)
{
    // Captures `this` and reads the member at each call, so later session changes need no new
    // registration.
    data.setFormType([this] { return SessaoTipoForm; });
}

Context::~Context()
{
    // The callback points into this object, so it must go before the members do.
    data.setFormType({});
    // Sources that outlive the context (a form torn down later) forget it.
    for (TDataSource* s : sources_)
        s->context_ = nullptr;
}

void Context::clearSession()
{
    SessaoNumCad.clear();
    SessaoCNPJ.clear();
    SessaoTipoForm.clear();
}

void Context::beep() const
{
    if (onBeep)
        onBeep();
    else
        QApplication::beep();
}

paradox::Status Context::flushPendingEdits(const paradox::Table& table)
{
    // A copy, because a source registering during a flush could invalidate the loop's iterators.
    const auto sources = sources_;
    for (TDataSource* s : sources) {
        if (s->dataSet() != &table)
            continue;
        paradox::Status st = s->flushPendingEdits();
        if (!st)
            return st;
    }
    return paradox::Status::ok();
}

paradox::Status Context::flushAllPendingEdits()
{
    const auto sources = sources_;
    for (TDataSource* s : sources) {
        paradox::Status st = s->flushPendingEdits();
        // If the second of three sources refuses, the first's flush is not undone here and the
        // third is not asked.
        if (!st)
            return st;
    }
    return paradox::Status::ok();
}

} // namespace orv::ui
