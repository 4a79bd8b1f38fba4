// The main window's side of the submission wizard.
#include "app/frm_principal.h"
#include "app/guards.h"
#include "submit/ui/frm_grava_disquete.h"

namespace orv::app {

submit::ui::TfrmGravaDisquete* TFrmPrincipal::makeWizard()
{
    // While writeDiskWizard is set, the same wizard is returned and none of the assignments below
    // run again, so a later change to supportFolder does not reach it through here.
    if (writeDiskWizard)
        return writeDiskWizard;
    auto* w = new submit::ui::TfrmGravaDisquete(context_, this);
    w->saveTables = [this] { return GravaTabelas(); };
    w->FrmRelacaoErros = errorList();
    w->ruleSets = ruleSets;
    w->supportFolder = supportFolder.toStdString();
    writeDiskWizard = w;
    return w;
}

} // namespace orv::app
