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
    ReopenTables(store::TDataModuleORV& dados, store::Prompter& prompter) : dados_(dados), prompter_(prompter) {}
    ~ReopenTables()
    {
        for (const store::TableSchema& s : store::schema()) {
            const paradox::Status st = store::AbreTabela(dados_.table(s.id));
            if (!st)
                prompter_.error(std::string("ORV 2005"), st.message());
        }
    }
    ReopenTables(const ReopenTables&) = delete;
    ReopenTables& operator=(const ReopenTables&) = delete;

private:
    store::TDataModuleORV& dados_;
    store::Prompter& prompter_;
};

} // namespace

void TFrmPrincipal::ImprimeEmBranco()
{
    fechaBlocos(true);
    if (QMdiSubWindow* resto = AreaBlocos->activeSubWindow())
        resto->close();

    const ReopenTables reopen(dados_, prompter_);
    for (const store::TableSchema& s : store::schema())
        store::FechaTabela(dados_.table(s.id));

    print::QuestionnaireOptions options;
    options.module = &dados_; // every table closed: every text prints blank
    options.supportFolder = pastaApoio.toStdString();
    const print::Questionnaire questionario(options);
    print::ui::imprimeDireto(questionario.reports(), impressora(), prompter_);
}

void TFrmPrincipal::ImprimePreenchido()
{
    fechaBlocos(true);
    if (QMdiSubWindow* resto = AreaBlocos->activeSubWindow())
        resto->close();

    print::QuestionnaireOptions options;
    options.module = &dados_;
    options.setDescricao = true;
    options.descricao = print::formTypeName(contexto_.SessaoTipoForm);
    options.supportFolder = pastaApoio.toStdString();
    const print::Questionnaire questionario(options);
    print::ui::imprimeDireto(questionario.reports(), impressora(), prompter_);
}

} // namespace orv::app
