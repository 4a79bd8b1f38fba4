#include "ui/db_check_box.h"

namespace orv::ui {

TDBCheckBox::TDBCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent)
{
    setTristate(true);
    setCheckState(Qt::Unchecked);
    connect(this, &QCheckBox::stateChanged, this, [this](int) { emit dbClicked(); });
}

Qt::CheckState TDBCheckBox::stateFor(const QString& field, const QString& text)
{
    if (text == QLatin1String(kTicked))
        return Qt::Checked;
    if (text == QLatin1String(kUnticked))
        return Qt::Unchecked;
    if (text == QLatin1String("NULL") && field.compare(QLatin1String("V030815"), Qt::CaseInsensitive) == 0)
        return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

void TDBCheckBox::loadFromField()
{
    paradox::Table* t = table();
    QString stored;
    if (t && fieldDef())
        stored = QString::fromStdString(t->asString(dataField().toStdString()));
    setCheckState(stateFor(dataField(), stored));
}

paradox::Status TDBCheckBox::storeToField(paradox::Table& table)
{
    return table.setString(dataField().toStdString(), checkState() == Qt::Checked ? kTicked : kUnticked);
}

void TDBCheckBox::nextCheckState()
{
    // The clerk only ticks and unticks; greyed is for an unanswered field.
    if (!beginUserEdit())
        return;
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // A choice is written at once: nothing is left to type.
    (void)commit(); // a refusal is reported inside commit()
}

} // namespace orv::ui
