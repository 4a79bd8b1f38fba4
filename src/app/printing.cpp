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
#include <QPrinter>

namespace orv::app {

namespace {

const std::string kTitle = "ORV 2005";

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

bool TFrmPrincipal::ensurePrinter()
{
    if (!print::ui::usablePrinter(printer())) {
        // Saying nothing would leave the clerk waiting for a page.
        if (!prompter_.askYesNo(kTitle,
                                "Não há impressora disponível para imprimir o formulário.\n\nDeseja escolher uma "
                                "impressora (ou a impressão em arquivo PDF) em \"Configurar Impressora\" agora ?",
                                store::PromptButton::Yes, store::PromptIcon::Warning))
            return false;
        printerSetupTriggered();
        if (!print::ui::usablePrinter(printer()))
            return false;
    }
    // A print to a file never replaces the file of an earlier print.
    if (printer().outputFormat() == QPrinter::PdfFormat)
        printer().setOutputFileName(print::ui::freeFileName(printer().outputFileName()));
    return true;
}

void TFrmPrincipal::printQuestionnaire(const print::QuestionnaireOptions& options)
{
    const print::Questionnaire questionnaire(options);
    if (!questionnaire.status()) {
        showOutcome(QStringLiteral("Impressão não realizada."));
        prompter_.error(kTitle, questionnaire.status().message());
        return;
    }
    int pages = 0;
    const bool printed = print::ui::printDirect(questionnaire.reports(), printer(), prompter_, &pages);
    const QString where = print::ui::printDestination(printer());
    if (!printed) {
        showOutcome(QStringLiteral("Impressão não realizada."));
        prompter_.error(kTitle, "A impressora " + where.toStdString() + " não aceitou a impressão do formulário.");
        return;
    }
    const QString count = pages == 1 ? QStringLiteral("1 página") : QStringLiteral("%1 páginas").arg(pages);
    showOutcome(QStringLiteral("Impresso: %1 em %2").arg(count, where));
}

void TFrmPrincipal::ImprimeEmBranco()
{
    if (!ensurePrinter())
        return;
    closeBlocks(true);
    if (QMdiSubWindow* remaining = blockArea->activeSubWindow())
        remaining->close();

    const ReopenTables reopen(data_, prompter_);
    for (const store::TableSchema& s : store::schema())
        store::FechaTabela(data_.table(s.id));

    print::QuestionnaireOptions options;
    options.module = &data_; // every table closed: every text prints blank
    options.supportFolder = supportFolder.toStdString();
    printQuestionnaire(options);
}

void TFrmPrincipal::ImprimePreenchido()
{
    if (!ensurePrinter())
        return;
    closeBlocks(true);
    if (QMdiSubWindow* remaining = blockArea->activeSubWindow())
        remaining->close();

    print::QuestionnaireOptions options;
    options.module = &data_;
    options.setDescricao = true;
    options.descricao = print::formTypeName(context_.SessaoTipoForm);
    options.supportFolder = supportFolder.toStdString();
    printQuestionnaire(options);
}

} // namespace orv::app
