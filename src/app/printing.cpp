// The two prints of the questionnaire from the main window: every block
// form closed first, then the fourteen pages straight to the chosen printer.
#include "app/frm_principal.h"
#include "print/questionnaire.h"
#include "print/ui/print_ui.h"
#include "store/data_module.h"
#include "store/prompter.h"
#include "store/schema.h"
#include "store/shared_routines.h"
#include "ui/context.h"

#include <QMdiSubWindow>

namespace orv::app {

namespace {

// Opens again every table closed for the blank print, however the print
// ended; a table that will not open is told with the engine's message.
class ReopenTables {
public:
    ReopenTables(store::TDataModuleORV& data, store::Prompter& prompter) : data_(data), prompter_(prompter) {}
    ~ReopenTables()
    {
        for (const store::TableSchema& s : store::schema()) {
            const paradox::Status st = store::AbreTabela(data_.table(s.id));
            if (!st)
                prompter_.error(std::string("ORV 2005"), st.message());
        }
    }
    ReopenTables(const ReopenTables&) = delete;
    ReopenTables& operator=(const ReopenTables&) = delete;

private:
    store::TDataModuleORV& data_;
    store::Prompter& prompter_;
};

} // namespace

void TFrmPrincipal::ImprimeEmBranco()
{
    closeBlocks(true);
    if (QMdiSubWindow* remaining = blockArea->activeSubWindow())
        remaining->close();

    const ReopenTables reopen(data_, prompter_);
    for (const store::TableSchema& s : store::schema())
        store::FechaTabela(data_.table(s.id));

    print::QuestionnaireOptions options;
    options.module = &data_; // every table closed: every text prints blank
    options.supportFolder = supportFolder.toStdString();
    const print::Questionnaire questionnaire(options);
    print::ui::printDirect(questionnaire.reports(), printer(), prompter_);
}

void TFrmPrincipal::ImprimePreenchido()
{
    closeBlocks(true);
    if (QMdiSubWindow* remaining = blockArea->activeSubWindow())
        remaining->close();

    print::QuestionnaireOptions options;
    options.module = &data_;
    options.setDescricao = true;
    options.descricao = print::formTypeName(context_.SessaoTipoForm);
    options.supportFolder = supportFolder.toStdString();
    const print::Questionnaire questionnaire(options);
    print::ui::printDirect(questionnaire.reports(), printer(), prompter_);
}

} // namespace orv::app
