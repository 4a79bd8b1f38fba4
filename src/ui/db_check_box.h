// Data-aware check box: "T" when ticked, "F" when not. A blank field, or a
// text that is neither, shows the box greyed; a click on a greyed box ticks
// it. The field V030815 also shows unticked for the text "NULL". Every
// change of the shown state, loading included, emits dbClicked(), which is
// where a form's click handlers hang.
#pragma once

#include "ui/db_data_source.h"

#include <QCheckBox>

namespace orv::ui {

class TDBCheckBox : public QCheckBox, public TDBControl {
    Q_OBJECT
public:
    explicit TDBCheckBox(const QString& caption = {}, QWidget* parent = nullptr);

    static constexpr const char* kTicked = "T";
    static constexpr const char* kUnticked = "F";

    // The state a stored text shows for a field.
    static Qt::CheckState stateFor(const QString& field, const QString& text);

    QWidget* widget() override { return this; }

signals:
    void dbClicked();

protected:
    void loadFromField() override;
    paradox::Status storeToField(paradox::Table& table) override;
    void onRefused() override { reload(); }
    void nextCheckState() override;
};

} // namespace orv::ui
