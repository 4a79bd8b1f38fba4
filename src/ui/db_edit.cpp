#include "ui/db_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace orv::ui {

namespace {

// The character rule of the number boxes, one validator for all the boxes
// of every form: each validator compiles its pattern again on its first
// use, a cost that every opening of a form would pay once per box.
const QValidator* sharedRule(bool whole)
{
    static QPointer<QRegularExpressionValidator> wholeRule;
    static QPointer<QRegularExpressionValidator> numberRule;
    QPointer<QRegularExpressionValidator>& rule = whole ? wholeRule : numberRule;
    if (!rule) {
        // A stored fraction shown in a count box stays editable, so that
        // the clerk can put it right; the post refuses it until then.
        const QRegularExpression pattern(whole ? QStringLiteral("[0-9]*([,.][0-9]*)?")
                                               : QStringLiteral("[0-9+\\-.,eE]*"));
        // Owned by the application, so that it goes with it.
        rule = new QRegularExpressionValidator(pattern, QCoreApplication::instance());
    }
    return rule;
}

} // namespace

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::onTextEdited);
}

void TDBEdit::setEntryWidth(int width)
{
    entryWidth_ = width < 0 ? 0 : width;
    applyLimits();
}

bool TDBEdit::isNumberField() const
{
    const paradox::FieldDef* def = fieldDef();
    return def && def->type == paradox::FieldType::Number;
}

bool TDBEdit::isNumberChar(QChar c)
{
    return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u',' || c == u'e' || c == u'E';
}

void TDBEdit::applyLimits()
{
    numeric_ = isNumberField();
    int limit = entryWidth_;
    const paradox::FieldDef* def = fieldDef();
    if (def && def->type == paradox::FieldType::Alpha && def->size > 0)
        limit = limit > 0 ? std::min(limit, def->size) : def->size;
    setMaxLength(limit > 0 ? limit : 32767);
    // Pasted text obeys the same character rule as typed text.
    const QValidator* rule = numeric_ ? sharedRule(whole_) : nullptr;
    if (validator() != rule)
        setValidator(rule);
}

void TDBEdit::loadFromField()
{
    applyLimits();
    paradox::Table* t = table();
    if (!t || !fieldDef()) {
        setText(QString());
        return;
    }
    QString shown = QString::fromStdString(t->asString(dataField().toStdString()));
    if (numeric_)
        shown.replace(u'.', u','); // the clerk's decimal comma; the field keeps its number
    setText(shown);
    setCursorPosition(0);
}

paradox::Status TDBEdit::storeToField(paradox::Table& table)
{
    const std::string field = dataField().toStdString();
    QString shown = text().trimmed();
    if (shown.isEmpty())
        return table.setNull(field);
    if (numeric_)
        shown.replace(u',', u'.'); // the clerk's decimal comma
    if (numeric_ && whole_) {
        bool whole = !shown.isEmpty();
        for (QChar c : shown)
            whole = whole && c.isDigit();
        if (!whole)
            return paradox::Status::error(paradox::Status::Code::InvalidValue,
                                          "\"" + text().trimmed().toStdString() +
                                              "\" não é um número whole para o campo " + field + ".");
    }
    return table.setString(field, shown.toStdString());
}

void TDBEdit::onRefused()
{
    // The field kept its previous value; the clerk corrects the text or
    // presses Esc. Take the focus back once the current focus change ends.
    selectAll();
    if (refocusing_)
        return;
    refocusing_ = true;
    QPointer<TDBEdit> self(this);
    setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->setFocus(Qt::OtherFocusReason);
        self->selectAll();
        self->refocusing_ = false;
    });
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && hasPendingEdit()) {
        reload();
        selectAll();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool printable =
        !typed.isEmpty() && typed.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable && !isReadOnly()) {
        if (numeric_) {
            for (QChar c : typed) {
                if (whole_ ? !c.isDigit() : !isNumberChar(c)) {
                    beep();
                    event->accept();
                    return;
                }
            }
        }
        if (!hasSelectedText() && text().size() + typed.size() > maxLength()) {
            beep();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TDBEdit::onTextEdited(const QString&)
{
    if (hasPendingEdit())
        return;
    if (!beginUserEdit()) {
        // No record to edit: show what is stored.
        reload();
    }
}

void TDBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A message box or another window taking over is not leaving the box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (refocusing_)
        return;
    (void)commit(); // a refusal is reported inside commit()
}

} // namespace orv::ui
