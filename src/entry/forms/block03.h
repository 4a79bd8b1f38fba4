// Block 03, "CARACTERIZAÇÃO DO ESTABELECIMENTO": the one block form with
// behaviour of its own. Its create handler adapts the category and the
// items on computers to the form type and to the stored answers, two click
// handlers enable or clear the items that depend on another answer, and
// "Ver Tipos" opens the specialties picker, whose chosen codes go into the
// empty boxes of item 6 (V036A..V036J). All fields live in T_0104, reached
// through the form's data source Dtstbl0104; messages go through the
// prompter of the windows' context.
#pragma once

#include "entry/forms/block_form.h"
#include "store/fwd.h"

#include <string>

namespace orv::paradox {
class Table;
}

namespace orv::entry {

class TFrmBloco03 : public TFrmBloco {
    Q_OBJECT
public:
    TFrmBloco03(ui::Context& context, QWidget* parent = nullptr);

    // The form type as the opener hands it over; block 03's handlers read this copy.
    std::string formType;

    // Takes the form type over and focuses V031 ("1 - CONDIÇÃO DE FUNCIONAMENTO").
    void onOpen(const std::string& type) override;

    // The ten specialty boxes, in the order codes fill them.
    static const char* const kSpecialties[10];

    // Runs when the form's table is first bound (the form cannot read the
    // record earlier): V031702 follows the stored answer of V031701; a
    // diagnosis form loses "01 - Geral" of V035; a simplified form greys
    // V035 and V033. Safe to run again.
    void FormCreate();
    // "01 - Plano Próprio" changed: ticked enables V0310; unticked erases the
    // chosen manager, stores "F", posts, and greys V0310.
    void V030901Click();
    // "01 - Existência de Computador(es)" changed: "02 - Não" erases V031702,
    // posts and greys it; any other answer enables it.
    void V031701Click();
    // "Ver Tipos": the picker with as many ticks allowed as boxes are empty.
    void btnTipoClick();
    // Shows the picker modally and writes the chosen codes into the first
    // empty boxes, in list order. Cancel writes nothing.
    void EscolheEspecialidades(int limit);

private:
    // The bound T_0104 when it is open, else nullptr.
    paradox::Table* table() const;
    // The form-type part of FormCreate; the opener may hand the type over
    // only after binding, so it runs again once the opening is done.
    void adaptToType();
    void onBind();
    store::Prompter& notices() const;

    bool created_ = false;
    bool clearingManager_ = false;
};

} // namespace orv::entry
