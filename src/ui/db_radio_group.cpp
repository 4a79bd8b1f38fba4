/*
 * Shows a field's stored text as one chosen button and writes the button's value back on a click.
 * A button's position ties everything together: it is the id in the button group, the index into
 * buttons_ and values_, and the basis of the grid cell. Clicks and loads both pass through
 * showChoice(), which emits dbClicked() only when the shown index changes.
 */
#include "ui/db_radio_group.h"

#include <algorithm>

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

namespace orv::ui {

void TDBRadioGroup::paintEvent(QPaintEvent* event)
{
    // The box around it draws the frame; a second one would only add a line.
    if (isFlat() && title().isEmpty())
        return;
    QGroupBox::paintEvent(event);
}

TDBRadioGroup::TDBRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), grid_(new QGridLayout(this)), group_(new QButtonGroup(this))
{
    grid_->setContentsMargins(6, 4, 6, 4);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(2);
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        // Qt has already checked the clicked button by now, so a refused edit needs the reload to
        // bring back the stored choice.
        if (!beginUserEdit()) {
            reload();
            return;
        }
        // This emits dbClicked() ahead of the commit, so a handler finds the new choice in value()
        // while the field still holds the old one.
        showChoice(id);
        (void)commit(); // a refusal is reported inside commit()
    });
}

void TDBRadioGroup::setItems(const QStringList& captions, const QStringList& values)
{
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    values_ = values;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        b->installEventFilter(this);
        group_->addButton(b, i);
        buttons_.push_back(b);
    }
    // A caption without a value stores itself: captions "Sim", "Não" with the single value "S"
    // give "S", "Não".
    while (values_.size() < captions.size())
        values_.push_back(captions[values_.size()]);
    arrange();
    reload();
}

void TDBRadioGroup::setColumns(int columns)
{
    columns_ = columns < 1 ? 1 : columns;
    arrange();
}

void TDBRadioGroup::arrange()
{
    for (QRadioButton* b : buttons_)
        grid_->removeWidget(b);
    const int n = count();
    // Rounded up so that the buttons fit: 5 buttons in 2 columns give (5 + 2 - 1) / 2 = 3 per
    // column, and button 4 lands in row 1, grid column 2.
    const int perColumn = n == 0 ? 1 : (n + columns_ - 1) / columns_;
    // Even grid columns hold the buttons, odd ones what stands beside them.
    for (int i = 0; i < n; ++i)
        grid_->addWidget(buttons_[static_cast<size_t>(i)], i % perColumn, 2 * (i / perColumn));
    for (int c = 0; c < columns_; ++c)
        grid_->setColumnStretch(2 * c + 1, 1);
}

bool TDBRadioGroup::eventFilter(QObject* watched, QEvent* event)
{
    // Left to itself, a radio button in an exclusive group checks the neighbour an arrow key moves
    // to, which would store a value. The arrows are therefore consumed here, even at either end
    // where the focus stays put.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto it = std::find(buttons_.begin(), buttons_.end(), watched);
        if (it != buttons_.end() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const int from = static_cast<int>(it - buttons_.begin());
            switch (key->key()) {
            case Qt::Key_Down:
            case Qt::Key_Right:
                moveFocus(from, 1);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Left:
                moveFocus(from, -1);
                return true;
            default:
                break;
            }
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TDBRadioGroup::moveFocus(int from, int step)
{
    for (int i = from + step; i >= 0 && i < count(); i += step) {
        QRadioButton* b = buttons_[static_cast<size_t>(i)];
        if (b->isEnabled() && b->isVisibleTo(this)) {
            b->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TDBRadioGroup::describeState()
{
    // A screen reader hears the group's item and what is chosen in it.
    const int i = itemIndex();
    const QString choice = i < 0 ? QStringLiteral("nenhuma opção escolhida")
                                 : QStringLiteral("escolhido: ") + buttons_[static_cast<size_t>(i)]->text();
    setAccessibleDescription(choice);
}

int TDBRadioGroup::itemIndex() const { return group_->checkedId(); }

QString TDBRadioGroup::value() const
{
    const int i = itemIndex();
    return i < 0 || i >= values_.size() ? QString() : values_[i];
}

QRadioButton* TDBRadioGroup::button(int index) const
{
    return index < 0 || index >= count() ? nullptr : buttons_[static_cast<size_t>(index)];
}

// Uses the same cell formula as arrange(), one grid column further right. Call it after setItems()
// and setColumns(), since arrange() moves the buttons but not the widgets placed here.
void TDBRadioGroup::placeBeside(int index, QWidget* widget)
{
    if (index < 0 || index >= count())
        return;
    const int perColumn = (count() + columns_ - 1) / columns_;
    widget->setParent(this);
    grid_->addWidget(widget, index % perColumn, 2 * (index / perColumn) + 1, Qt::AlignLeft);
}

void TDBRadioGroup::chooseIndex(int index)
{
    // click() takes the same path as the mouse, edit and commit included; a disabled button
    // ignores it and an index out of range does nothing.
    if (QRadioButton* b = button(index))
        b->click();
}

void TDBRadioGroup::showChoice(int index)
{
    // An exclusive group cannot show "none" by itself.
    group_->setExclusive(false);
    // setChecked() does not raise idClicked, so showing a choice never starts an edit.
    for (int i = 0; i < count(); ++i)
        buttons_[static_cast<size_t>(i)]->setChecked(i == index);
    group_->setExclusive(true);
    describeState();
    // The reload after a successful commit() comes through here with the same index and stays
    // silent, so one click gives one signal.
    if (index != shown_) {
        shown_ = index;
        emit dbClicked();
    }
}

void TDBRadioGroup::loadFromField()
{
    paradox::Table* t = table();
    int index = -1;
    if (t && fieldDef()) {
        const QString stored = QString::fromStdString(t->asString(dataField().toStdString())).trimmed();
        // An unknown text gives -1, which clears every button; of two equal values the first is
        // shown.
        index = values_.indexOf(stored);
    }
    showChoice(index);
}

paradox::Status TDBRadioGroup::storeToField(paradox::Table& table)
{
    const std::string field = dataField().toStdString();
    const QString v = value();
    if (v.isEmpty())
        return table.setNull(field);
    return table.setString(field, v.toStdString());
}

} // namespace orv::ui
