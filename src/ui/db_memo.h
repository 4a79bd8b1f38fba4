// Data-aware memo: the whole text of a memo field, up to what the table
// format holds (line breaks count two bytes, as stored). Typing or pasting
// beyond that is cut at the limit. The text reaches the field when the memo
// loses the focus or its source flushes.
#pragma once

#include "ui/db_data_source.h"

#include <QPlainTextEdit>

namespace orv::ui {

class TDBMemo : public QPlainTextEdit, public TDBControl {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }

    // The longest text as stored, in bytes; the format's own limit unless
    // set lower.
    void setMaxLength(qsizetype bytes) { maxLength_ = bytes; }
    qsizetype maxLength() const { return maxLength_; }

protected:
    void loadFromField() override;
    paradox::Status storeToField(paradox::Table& table) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void cutAtLimit();
    qsizetype maxLength_;
};

} // namespace orv::ui
