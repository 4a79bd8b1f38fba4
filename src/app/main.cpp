// orv2005: the respondent's desktop program. Start-up order: the data
// module, the main window, the error list window (hidden), the event loop.
#include "app/application.h"
#include "app/frm_principal.h"
#include "app/startup.h"
#include "errors/ui/frm_relacao_erros.h"
#include "store/data_module.h"
#include "store/support_folder.h"
#include "ui/context.h"
#include "ui/prompter_qt.h"

#include "orv_version.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// `--version` and `--help` answer on the terminal before any window system
// is needed.
bool answersOnTerminal(int argc, char** argv, int& codigo)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("ORV 2005 - Módulo Informante, versão %s\n", ORV_VERSION);
            codigo = std::fflush(stdout) == 0 ? 0 : 2;
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("uso: orv2005 [--version | --help]\n\n"
                        "Abre o questionário do ORV 2005 na pasta de dados (ORV_ALIAS_DB, ou ~/ORV2005).\n"
                        "Os comandos sem janela estão em orv(1).\n");
            codigo = std::fflush(stdout) == 0 ? 0 : 2;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    int respostaTerminal = 0;
    if (answersOnTerminal(argc, argv, respostaTerminal))
        return respostaTerminal;

    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    orv::app::configureApplication(app);

    orv::ui::QtPrompter prompter;
    orv::TDataModuleORV dados(prompter);
    orv::ui::Context contexto(dados, prompter);
    const QString apoio = QString::fromStdString(orv::store::supportFolder());
    QIcon icone(QStringLiteral(":/orv2005-256.png"));
    icone.addFile(QStringLiteral(":/orv2005-48.png"));
    QApplication::setWindowIcon(icone);
    if (!orv::app::abreDados(dados, prompter, orv::resolveAlias("DB"), QDir::cleanPath(apoio).toStdString()))
        return 1;
    contexto.readOnly = orv::app::warnIfReadOnly(dados, prompter);

    orv::app::TFrmPrincipal principal(contexto);
    prompter.setParent(&principal);
    principal.aoEncerrar = [] { QApplication::quit(); };
    // Read only: the saved copy of the error list is read, never written.
    orv::check::ui::TFrmRelacaoErros erros(prompter, dados.pasta());
    erros.writeCopyAtEnd = !contexto.readOnly;
    principal.setRelacaoErros(&erros);
    // A logout, a shutdown or Ctrl-C: the close box's way out, unasked.
    orv::app::endOnSignals(&principal, [&principal, &prompter](int) {
        prompter.setUnattended(true);
        principal.endUnattended();
    });
    principal.show();
    // The package test starts the unpacked program far enough to show its
    // main window, then lets it end on its own.
    if (std::getenv("ORV_QUIT_AFTER_START") != nullptr)
        QTimer::singleShot(0, [&principal, apoio] {
            std::printf("janela principal aberta: %s; apoio: %s; ícone: %s\n",
                        principal.windowTitle().toUtf8().constData(), QDir::cleanPath(apoio).toUtf8().constData(),
                        QApplication::windowIcon().isNull() ? "ausente" : "carregado");
            std::fflush(stdout);
            QApplication::exit(0);
        });

    return QApplication::exec();
}
