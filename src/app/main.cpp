// orv2005: the respondent's desktop program. Start-up order: the data
// module, the main window, the error list window (hidden), the event loop.
#include "app/application.h"
#include "app/frm_principal.h"
#include "app/startup.h"
#include "errors/ui/frm_relacao_erros.h"
#include "store/data_module.h"
#include "ui/context.h"
#include "ui/prompter_qt.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    orv::app::configuraAplicacao(app);

    orv::ui::QtPrompter prompter;
    orv::TDataModuleORV dados(prompter);
    orv::ui::Context contexto(dados, prompter);
    if (!orv::app::abreDados(dados, prompter, orv::resolveAlias("DB")))
        return 1;
    contexto.somenteLeitura = orv::app::avisaSomenteLeitura(dados, prompter);

    orv::app::TFrmPrincipal principal(contexto);
    prompter.setParent(&principal);
    principal.aoEncerrar = [] { QApplication::quit(); };
    // Read only: the saved copy of the error list is read, never written.
    orv::check::ui::TFrmRelacaoErros erros(prompter, dados.pasta());
    erros.gravaCopiaAoFim = !contexto.somenteLeitura;
    principal.setRelacaoErros(&erros);
    principal.show();

    return QApplication::exec();
}
