#include "ui/db_memo.h"

#include "paradox/table.h"

#include <QFocusEvent>
#include <QTextCursor>

namespace orv::ui {

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), maxLength_(paradox::kMaxMemoLength)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        cutAtLimit();
        if (loading() || hasPendingEdit())
            return;
        if (!beginUserEdit())
            reload();
    });
}

void TDBMemo::cutAtLimit()
{
    const QString text = toPlainText();
    // Stored as Windows-1252, one byte a character, each line break as CR LF.
    const qsizetype over = text.size() + text.count(u'\n') - maxLength_;
    if (over <= 0)
        return;
    qsizetype chars = 0;
    for (qsizetype bytes = 0, i = text.size() - 1; i >= 0 && bytes < over; --i, ++chars)
        bytes += text.at(i) == u'\n' ? 2 : 1;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, static_cast<int>(chars));
    cursor.removeSelectedText(); // changes the text again, now within the limit
    beep();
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
    // Memo fields hold line breaks as CR LF, the form the table files use.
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
