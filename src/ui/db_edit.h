// Data-aware edit box. On a number field it takes only the characters of a
// number and beeps at any other; it never holds more than its entry width.
// An emptied box stores null. The typed text reaches the field when the box
// loses the focus or when its source flushes; a refused value leaves the
// field as it was and the box keeps the focus with its text selected (Esc
// shows the stored value again).
#pragma once

#include "ui/db_data_source.h"

#include <QLineEdit>

namespace orv::ui {

class TDBEdit : public QLineEdit, public TDBControl {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);

    // Entry width in characters; 0: the field's own width for a text field,
    // no limit for a number.
    void setEntryWidth(int width);
    int entryWidth() const { return entryWidth_; }

    // True when the bound field is a number field.
    bool isNumberField() const;

    // A count (rooms, beds, staff, a year): a number box that takes digits
    // only and refuses a value with a fraction.
    void setWholeNumber(bool whole) { whole_ = whole; }
    bool wholeNumber() const { return whole_; }

    QWidget* widget() override { return this; }

    // Whether a typed character may stand in a number box.
    static bool isNumberChar(QChar c);

protected:
    void loadFromField() override;
    paradox::Status storeToField(paradox::Table& table) override;
    void onRefused() override;

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyLimits();
    void onTextEdited(const QString& text);

    int entryWidth_ = 0;
    bool numeric_ = false;
    bool whole_ = false;
    bool refocusing_ = false;
};

} // namespace orv::ui
