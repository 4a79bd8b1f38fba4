// Data-aware radio group: a captioned box of buttons, each standing for the
// value it stores ("02 a - Adm. Diret Educação (MEC, SEE, SME)" stores "2A").
// A field holding none of the values shows no button chosen. The buttons
// fill the columns top to bottom, then left to right. A flat group without
// a caption (one that sits inside a captioned box of its own) draws no
// frame at all. The arrow keys move the keyboard through every button in
// reading order without choosing; Space chooses the button under it.
#pragma once

#include "ui/db_data_source.h"

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace orv::ui {

class TDBRadioGroup : public QGroupBox, public TDBControl {
    Q_OBJECT
public:
    explicit TDBRadioGroup(const QString& caption = {}, QWidget* parent = nullptr);

    // Buttons and the values they store, in order.
    void setItems(const QStringList& captions, const QStringList& values);
    void setColumns(int columns);
    int columns() const { return columns_; }

    int itemIndex() const; // -1: none chosen
    // Chooses a button as the clerk does (the value goes to the field).
    void chooseIndex(int index);
    QString value() const; // the chosen button's value, "" when none
    QRadioButton* button(int index) const;
    // Puts a widget (an edit that specifies the choice) right of a button.
    void placeBeside(int index, QWidget* widget);
    int count() const { return static_cast<int>(buttons_.size()); }

    QWidget* widget() override { return this; }

signals:
    void dbClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void loadFromField() override;
    paradox::Status storeToField(paradox::Table& table) override;
    void onRefused() override { reload(); }

private:
    void arrange();
    void showChoice(int index);
    // Moves the keyboard `step` buttons on in reading order (the buttons'
    // order), skipping those that cannot take it; nothing is chosen.
    void moveFocus(int from, int step);
    void describeState();

    QGridLayout* grid_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
    QStringList values_;
    int columns_ = 1;
    int shown_ = -1;
};

} // namespace orv::ui
