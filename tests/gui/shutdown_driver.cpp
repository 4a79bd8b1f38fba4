// A stand-in for orv2005 in the shutdown tests: the program's main window
// and its signal handling over a given data folder, a value typed into a
// block form as the clerk types it, then the event loop until something
// ends the program. "pronto" on the standard output says the value is in
// its box and not yet posted.
//
// usage: gui_shutdown_driver PASTA NO CAMPO TEXTO [pergunta]
// With "pergunta" the clerk has also pressed the close box, and the exit
// question is open when "pronto" is written.
#include "app/application.h"
#include "app/frm_principal.h"
#include "errors/ui/frm_relacao_erros.h"
#include "store/data_module.h"
#include "ui/context.h"
#include "ui/db_edit.h"
#include "ui/prompter_qt.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

namespace {

void settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Opens the block of tree node `node` and types `text` into the box of
// `field`; false when either is not there.
bool typeInto(orv::app::TFrmPrincipal& window, const QString& node, const QString& field, const QString& text)
{
    window.Preenchimento1Click();
    settle();
    const QModelIndexList found = window.treeModel->match(window.treeModel->index(0, 0), Qt::DisplayRole, node, 1,
                                                          Qt::MatchStartsWith | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    window.TreeView1->scrollTo(found.first());
    QTest::mouseClick(window.TreeView1->viewport(), Qt::LeftButton, {},
                      window.TreeView1->visualRect(found.first()).center());
    settle();
    QWidget* block = window.activeBlock();
    if (!block)
        return false;
    for (orv::ui::TDBEdit* box : block->findChildren<orv::ui::TDBEdit*>())
        if (box->dataField().compare(field, Qt::CaseInsensitive) == 0) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            return true;
        }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "uso: gui_shutdown_driver PASTA NO CAMPO TEXTO [pergunta]\n");
        return 64;
    }
    QApplication app(argc, argv);
    orv::app::configureApplication(app);
    orv::ui::QtPrompter prompter;
    orv::store::TDataModuleORV data(prompter);
    orv::ui::Context context(data, prompter);
    if (const orv::paradox::Status s = data.open(argv[1]); !s) {
        std::fprintf(stderr, "%s\n", s.message().c_str());
        return 65;
    }
    orv::app::TFrmPrincipal window(context);
    prompter.setParent(&window);
    window.onEnd = [] { QApplication::quit(); };
    orv::errors::TFrmRelacaoErros errors(prompter, data.folder());
    window.setErrorList(&errors);
    orv::app::endOnSignals(&window, [&window, &prompter](int) {
        prompter.setUnattended(true);
        window.endUnattended();
    });
    window.resize(1100, 760);
    window.show();
    const QString node = QString::fromUtf8(argv[2]), field = QString::fromUtf8(argv[3]),
                  text = QString::fromUtf8(argv[4]);
    QTimer::singleShot(0, &window, [&] {
        if (!typeInto(window, node, field, text)) {
            std::fprintf(stderr, "a caixa %s do %s não foi encontrada\n", argv[3], argv[2]);
            QApplication::exit(66);
            return;
        }
        auto ready = [] {
            std::printf("pronto\n");
            std::fflush(stdout);
        };
        if (argc == 5) {
            ready();
            return;
        }
        // Said from inside the question's own event loop, once it is shown.
        QTimer::singleShot(0, &window, [ready] {
            if (QApplication::activeModalWidget())
                ready();
            else
                QApplication::exit(67);
        });
        window.close();
    });
    return QApplication::exec();
}
