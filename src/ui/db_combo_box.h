// Data-aware drop-down list: the clerk chooses an entry, never types; the
// entry's text is stored. A stored text that is no entry shows nothing.
#pragma once

#include "ui/db_data_source.h"

#include <QComboBox>

namespace orv::ui {

class TDBComboBox : public QComboBox, public TDBControl {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* parent = nullptr);

    void setEntries(const QStringList& entries);

    QWidget* widget() override { return this; }

protected:
    void loadFromField() override;
    paradox::Status storeToField(paradox::Table& table) override;
    void onRefused() override { reload(); }
};

} // namespace orv::ui
