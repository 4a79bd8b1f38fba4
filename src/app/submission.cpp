// The main window's side of the submission wizard.
#include "app/frm_principal.h"
#include "app/guards.h"
#include "submit/ui/frm_grava_disquete.h"

namespace orv::app {

submit::ui::TfrmGravaDisquete* TFrmPrincipal::criaAssistente()
{
    if (frmGravaDisquete)
        return frmGravaDisquete;
    auto* w = new submit::ui::TfrmGravaDisquete(contexto_, this);
    w->gravaTabelas = [this] { return GravaTabelas(); };
    w->FrmRelacaoErros = relacaoErros();
    w->conjuntosCritica = conjuntosCritica;
    w->pastaApoio = pastaApoio.toStdString();
    frmGravaDisquete = w;
    return w;
}

} // namespace orv::app
