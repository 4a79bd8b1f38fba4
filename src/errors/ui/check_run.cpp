/*
 * Puts windows around one check run and reports how it went. The first routine shows the wait
 * window, gives the run callbacks that move its bar and open the error list, and leaves the result
 * with that list. It tells no failure itself: the caller passes the returned result to the second
 * routine, which turns its two statuses into messages.
 */
#include "errors/ui/check_run.h"

#include "errors/ui/frm_aguarde.h"
#include "errors/ui/frm_relacao_erros.h"
#include "store/prompter.h"

#include <QProgressBar>

#include <memory>

namespace orv::errors {

check::RunResult runWithWaitWindow(QWidget* parent, QPointer<TFrmAguarde>& waitWindow, TFrmRelacaoErros& errors,
                                   std::string_view formType, const check::FieldReader& reader,
                                   check::RunOptions options)
{
    auto window = std::make_unique<TFrmAguarde>(parent);
    waitWindow = window.get();
    window->present();
    window->ProgressBar1->setValue(0);
    window->ProgressBar1->setMaximum(check::progressMaximum);
    errors.clear();

    TFrmAguarde* bar = window.get();
    // The bare pointer is enough because the window is destroyed only after runCheck has returned,
    // and `options` is this routine's own copy.
    options.step = [bar] { bar->step(); };
    options.showList = [&errors] { errors.present(); };
    check::RunResult run = check::runCheck(formType, reader, errors.list(), options);

    // What the error report prints is this run's list, whatever the disk did.
    errors.concludeRun(run);
    window.reset();
    return run;
}

// Both messages can appear for one run, but only run.status decides the return value.
bool tellRunFailures(store::Prompter& prompter, const std::string& caption, const check::RunResult& run)
{
    if (!run.status)
        prompter.error(caption, run.status.message());
    // Told once, after the list: the list itself is whole.
    if (!run.copyStatus)
        prompter.error(caption, run.copyStatus.message() +
                                    "\n\nA relação de erros acima está completa; só a cópia salva para "
                                    "impressão posterior não foi atualizada.");
    return run.status.isOk();
}

} // namespace orv::errors
