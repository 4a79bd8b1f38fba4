/*
 * Ties a non-editable drop-down to one field: loading selects the entry whose text equals the
 * stored one, and a user's choice is committed at once rather than on loss of focus.
 */
#include "ui/db_combo_box.h"

namespace orv::ui {

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // activated comes only from the user's own choice, so setCurrentIndex() in loadFromField()
    // cannot start an edit.
    connect(this, &QComboBox::activated, this, [this](int) {
        if (!beginUserEdit()) {
            reload();
            return;
        }
        (void)commit(); // a refusal is reported inside commit()
    });
}

void TDBComboBox::setEntries(const QStringList& entries)
{
    clear();
    addItems(entries);
    reload();
}

void TDBComboBox::loadFromField()
{
    paradox::Table* t = table();
    int index = -1;
    if (t && fieldDef())
        index = findText(QString::fromStdString(t->asString(dataField().toStdString())).trimmed(),
                         Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(index);
}

paradox::Status TDBComboBox::storeToField(paradox::Table& table)
{
    const std::string field = dataField().toStdString();
    if (currentIndex() < 0)
        return table.setNull(field);
    return table.setString(field, currentText().toStdString());
}

} // namespace orv::ui
