#include "app/guards.h"

#include "store/data_module.h"
#include "store/prompter.h"
#include "ui/context.h"
#include "ui/db_data_source.h"
#include "ui/db_edit.h"

#include <QString>
#include <QWidget>

namespace orv {

bool GravaTabelas(ui::Context& context)
{
    for (store::TableId id : store::openOrder()) {
        paradox::Table& t = context.data.table(id);
        if (!t.isOpen())
            continue;
        // A box whose value is refused has told the clerk itself (the field
        // check's box, or the malformed value named by its item).
        if (!context.flushPendingEdits(t))
            return false;
        paradox::Status s = paradox::Status::ok();
        if (t.state() == paradox::State::Edit || t.state() == paradox::State::Insert)
            s = t.post();
        if (!s) {
            // A value the field checks refused has had its own box already.
            if (s.code() != paradox::Status::Code::Refused)
                context.prompter.error(std::string("ORV 2005"), s.message());
            return false;
        }
    }
    return true;
}

bool SoZeros(const QString& text)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (QChar c : text)
        if (c != u'0')
            return false;
    return true;
}

bool VerificaZeros(QWidget* block, store::Prompter& prompter)
{
    if (!block)
        return false;
    for (ui::TDBEdit* box : block->findChildren<ui::TDBEdit*>()) {
        if (!SoZeros(box->text()))
            continue;
        prompter.error(std::string("ZOLT - ORV 2005"), "Campos com valor ZERO não são permitidos.");
        // Zero must never be stored from a block form: the field goes blank
        // as well as the box, whether or not the zero had reached it yet.
        if (paradox::Table* t = box->table()) {
            const std::string field = box->dataField().toStdString();
            paradox::Status s = paradox::Status::ok();
            if (t->state() == paradox::State::Browse && !t->isEmpty())
                s = t->edit();
            if (s && t->state() != paradox::State::Browse)
                s = t->setNull(field);
            if (!s)
                prompter.error(std::string("ORV 2005"), s.message());
        }
        box->reload();
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

} // namespace orv
