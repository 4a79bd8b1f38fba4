/*
 * Opens block 04 with the focus on its first group and, on a button click, copies identification
 * data between two bound tables. The copy needs both data sets and a successful flush of pending
 * edits.
 */
#include "entry/forms/block04.h"

#include "store/prompter.h"
#include "store/shared_routines.h"
#include "ui/context.h"
#include "ui/db_data_source.h"

#include <QApplication>
#include <QPushButton>

namespace orv::entry {

TFrmBloco04::TFrmBloco04(ui::Context& context, QWidget* parent)
    : TFrmBloco(catalogue::formOf("TFrmBloco04"), context, parent)
{
    if (auto* b = findChild<QPushButton*>(QStringLiteral("SpeedButton1")))
        connect(b, &QPushButton::clicked, this, &TFrmBloco04::SpeedButton1Click);
}

void TFrmBloco04::onOpen(const std::string& /*formType*/)
{
    if (QWidget* group = control(QStringLiteral("GroupBox1")))
        group->setFocus(Qt::OtherFocusReason);
}

void TFrmBloco04::SpeedButton1Click()
{
    ui::TDataSource* cad = dataSource(QStringLiteral("DtstblCad"));
    ui::TDataSource* maintainer = dataSource(QStringLiteral("Dtstbl0104"));
    // With either table unbound there is nothing to copy from or to, so a beep is the whole
    // answer.
    if (!cad || !maintainer || !cad->dataSet() || !maintainer->dataSet()) {
        context().beep();
        return;
    }
    // What the clerk typed into block 04 goes in first; the copy then
    // overwrites it, as it would overwrite a posted value.
    paradox::Status st = maintainer->flushPendingEdits();
    if (st)
        st = store::CopiaIdentificacao(*cad->dataSet(), *maintainer->dataSet());
    // Runs after a failure too, so the boxes are brought back in line with the table. A Refused
    // status adds no message.
    maintainer->refresh();
    if (!st && st.code() != paradox::Status::Code::Refused)
        context().prompter.error(std::nullopt, st.message());
}

} // namespace orv::entry
