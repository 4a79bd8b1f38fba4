// orv2005: the respondent's desktop program. Start-up order: the data
// module, the main window, the error list window (hidden), the event loop.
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
    QApplication::setApplicationName(QStringLiteral("ORV 2005"));
    QApplication::setApplicationDisplayName(QStringLiteral("ORV 2005"));
    // The main window decides when the program ends, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);

    orv::ui::QtPrompter prompter;
    orv::TDataModuleORV dados(prompter);
    orv::ui::Context contexto(dados, prompter);
    if (!orv::app::abreDados(dados, prompter, orv::resolveAlias("DB")))
        return 1;

    orv::app::TFrmPrincipal principal(contexto);
    prompter.setParent(&principal);
    principal.aoEncerrar = [] { QApplication::quit(); };
    orv::check::ui::TFrmRelacaoErros erros(prompter, dados.pasta());
    principal.setRelacaoErros(&erros);
    principal.show();

    return QApplication::exec();
}
