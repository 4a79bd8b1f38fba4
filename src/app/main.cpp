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
bool answersOnTerminal(int argc, char** argv, int& code)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            std::printf("ORV 2005 - Módulo Informante, versão %s\n", ORV_VERSION);
            code = std::fflush(stdout) == 0 ? 0 : 2;
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("uso: orv2005 [--version | --help]\n\n"
                        "Abre o questionário do ORV 2005 na pasta de dados (ORV_ALIAS_DB, ou ~/ORV2005).\n"
                        "Os comandos sem janela estão em orv(1).\n");
            code = std::fflush(stdout) == 0 ? 0 : 2;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    int terminalAnswer = 0;
    if (answersOnTerminal(argc, argv, terminalAnswer))
        return terminalAnswer;

    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    orv::app::configureApplication(app);

    orv::ui::QtPrompter prompter;
    orv::store::TDataModuleORV data(prompter);
    orv::ui::Context context(data, prompter);
    const QString support = QString::fromStdString(orv::store::supportFolder());
    QIcon icon(QStringLiteral(":/orv2005-256.png"));
    icon.addFile(QStringLiteral(":/orv2005-48.png"));
    QApplication::setWindowIcon(icon);
    if (!orv::app::openData(data, prompter, orv::store::resolveAlias("DB"), QDir::cleanPath(support).toStdString()))
        return 1;
    context.readOnly = orv::app::warnIfReadOnly(data, prompter);

    orv::app::TFrmPrincipal mainWindow(context);
    prompter.setParent(&mainWindow);
    mainWindow.onEnd = [] { QApplication::quit(); };
    // Read only: the saved copy of the error list is read, never written.
    orv::errors::TFrmRelacaoErros errors(prompter, data.folder());
    errors.writeCopyAtEnd = !context.readOnly;
    mainWindow.setErrorList(&errors);
    // A logout, a shutdown or Ctrl-C: the close box's way out, unasked.
    orv::app::endOnSignals(&mainWindow, [&mainWindow, &prompter](int) {
        prompter.setUnattended(true);
        mainWindow.endUnattended();
    });
    mainWindow.show();
    // The package test starts the unpacked program far enough to show its
    // main window, then lets it end on its own.
    if (std::getenv("ORV_QUIT_AFTER_START") != nullptr)
        QTimer::singleShot(0, [&mainWindow, support] {
            std::printf("janela principal aberta: %s; apoio: %s; ícone: %s\n",
                        mainWindow.windowTitle().toUtf8().constData(), QDir::cleanPath(support).toUtf8().constData(),
                        QApplication::windowIcon().isNull() ? "ausente" : "carregado");
            std::fflush(stdout);
            QApplication::exit(0);
        });

    return QApplication::exec();
}
