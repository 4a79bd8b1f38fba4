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

const std::string titulo = "ORV 2005";

// Opens again every table closed for the blank print, however the print
// ended; a table that will not open is told with the engine's message.
class ReopenTables {
public:
    ReopenTables(TDataModuleORV& dados, Prompter& prompter) : dados_(dados), prompter_(prompter) {}
    ~ReopenTables()
    {
        for (const TableSchema& s : schema()) {
            const paradox::Status st = AbreTabela(dados_.tabela(s.id));
            if (!st)
                prompter_.error(std::string("ORV 2005"), st.message());
        }
    }
    ReopenTables(const ReopenTables&) = delete;
    ReopenTables& operator=(const ReopenTables&) = delete;

private:
    TDataModuleORV& dados_;
    Prompter& prompter_;
};

} // namespace

bool TFrmPrincipal::preparaImpressora()
{
    if (!print::ui::impressoraUtilizavel(impressora())) {
        // Saying nothing would leave the clerk waiting for a page.
        if (!prompter_.askYesNo(titulo,
                                "Não há impressora disponível para imprimir o formulário.\n\nDeseja escolher uma "
                                "impressora (ou a impressão em arquivo PDF) em \"Configurar Impressora\" agora ?",
                                PromptButton::Yes, PromptIcon::Warning))
            return false;
        ConfigurarImpressora1Click();
        if (!print::ui::impressoraUtilizavel(impressora()))
            return false;
    }
    // A print to a file never replaces the file of an earlier print.
    if (impressora().outputFormat() == QPrinter::PdfFormat)
        impressora().setOutputFileName(print::ui::arquivoLivre(impressora().outputFileName()));
    return true;
}

void TFrmPrincipal::contaImpressao(bool impresso, int paginas)
{
    const QString onde = print::ui::destinoImpressao(impressora());
    if (!impresso) {
        mostraSituacao(QStringLiteral("Impressão não realizada."));
        prompter_.error(titulo, "A impressora " + onde.toStdString() + " não aceitou a impressão do formulário.");
        return;
    }
    const QString quantas = paginas == 1 ? QStringLiteral("1 página") : QStringLiteral("%1 páginas").arg(paginas);
    mostraSituacao(QStringLiteral("Impresso: %1 em %2").arg(quantas, onde));
}

void TFrmPrincipal::ImprimeEmBranco()
{
    if (!preparaImpressora())
        return;
    fechaBlocos(true);
    if (QMdiSubWindow* resto = AreaBlocos->activeSubWindow())
        resto->close();

    const ReopenTables reopen(dados_, prompter_);
    for (const TableSchema& s : schema())
        FechaTabela(dados_.tabela(s.id));

    print::QuestionnaireOptions options;
    options.module = &dados_; // every table closed: every text prints blank
    options.supportFolder = pastaApoio.toStdString();
    const print::Questionnaire questionario(options);
    int paginas = 0;
    const bool impresso = print::ui::imprimeDireto(questionario.reports(), impressora(), prompter_, &paginas);
    contaImpressao(impresso, paginas);
}

void TFrmPrincipal::ImprimePreenchido()
{
    if (!preparaImpressora())
        return;
    fechaBlocos(true);
    if (QMdiSubWindow* resto = AreaBlocos->activeSubWindow())
        resto->close();

    print::QuestionnaireOptions options;
    options.module = &dados_;
    options.setDescricao = true;
    options.descricao = print::formTypeName(contexto_.SessaoTipoForm);
    options.supportFolder = pastaApoio.toStdString();
    const print::Questionnaire questionario(options);
    int paginas = 0;
    const bool impresso = print::ui::imprimeDireto(questionario.reports(), impressora(), prompter_, &paginas);
    contaImpressao(impresso, paginas);
}

} // namespace orv::app
