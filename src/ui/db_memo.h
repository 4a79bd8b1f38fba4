// Data-aware memo: the whole text of a memo field, any length. The text
// reaches the field when the memo loses the focus or its source flushes.
#pragma once

#include "ui/db_data_source.h"

#include <QPlainTextEdit>

namespace orv::ui {

class TDBMemo : public QPlainTextEdit, public TDBControl {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }

protected:
    void loadFromField() override;
    paradox::Status storeToField(paradox::Table& table) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace orv::ui
