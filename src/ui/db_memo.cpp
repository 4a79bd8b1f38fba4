#include "ui/db_memo.h"

#include <QFocusEvent>

namespace orv::ui {

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading() || hasPendingEdit())
            return;
        if (!beginUserEdit())
            reload();
    });
}

void TDBMemo::loadFromField()
{
    paradox::Table* t = table();
    QString text;
    if (t && fieldDef())
        text = QString::fromStdString(t->asString(dataField().toStdString()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(text);
}

paradox::Status TDBMemo::storeToField(paradox::Table& table)
{
    const std::string field = dataField().toStdString();
    // The table keeps the clerk's line breaks as the original did: CR LF.
    QString text = toPlainText();
    if (text.isEmpty())
        return table.setNull(field);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\n', QLatin1String("\r\n"));
    return table.setString(field, text.toStdString());
}

void TDBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    (void)commit(); // a refusal is reported inside commit()
}

} // namespace orv::ui
