/*
 * Describes the establishment's identification form as one value: a column of labelled rows whose
 * edit boxes are all bound to the Cad table.
 */
#include "catalogue/blocks.h"
#include "catalogue/builders.h"

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::catalogue::blocks {

using namespace build;

Form block02()
{
    const store::TableId t = store::TableId::Cad;
    // Built ahead of the form so that readOnly is set before the item is copied into its row;
    // changing this variable afterwards would not reach the form.
    Item cnpj = edit("V028", t, 14);
    // Entered only in the identification dialog.
    cnpj.readOnly = true;
    return Form{
        "TFrmBloco02",
        "02",
        "BLOCO 02 - IDENTIFICAÇÃO DO ESTABELECIMENTO",
        "",
        {{"DtstblCad", store::TableId::Cad}},
        {
            row("Nome", {edit("V021", t, 60)}),
            row("Razão Social", {edit("V022", t, 60)}),
            row("Logradouro", {edit("V023", t, 60)}),
            row("Número", {edit("V024", t, 6)}),
            row("Complemento", {edit("V025", t, 20)}),
            row("Bairro", {edit("V026", t, 20)}),
            row("CEP", {edit("V027", t, 8)}),
            row("CNPJ", {cnpj}),
            row("Telefone", {edit("V029DDD", t, 4), edit("V029TEL", t, 8)}),
            row("Fax", {edit("V0210DDD", t, 4), edit("V0210TEL", t, 8)}),
            row("Município", {edit("V0211", t, 52)}),
            row("E-MAIL", {edit("V0212", t, 50)}),
        },
        Handling{.formTypes = "HDS", .closeOrder = 1},
    };
}

} // namespace orv::catalogue::blocks
// clang-format on
