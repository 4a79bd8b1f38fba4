/*
 * Describes the form for the body that owns or maintains the establishment. One named group holds
 * the labelled rows, a prompt and the copy button, and a second holds the administrative sphere;
 * the controls that take a value are bound to T0104.
 */
#include "catalogue/blocks.h"
#include "catalogue/builders.h"

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::catalogue::blocks {

using namespace build;

Form block04()
{
    const store::TableId t = store::TableId::T0104;
    // V041 to V047 have the same widths as V021 to V027 in block 02 (60, 60, 60, 6, 20, 20, 8), so
    // a name and address fit in either form. The UF list holds 27 codes: the 26 states and the
    // Federal District.
    Item owner = group("EMPRESA OU ÓRGÃO QUE DETÉM A PROPRIEDADE E/OU MANTÉM O ESTABELECIMENTO",
                       {
                           row("Nome", {edit("V041", t, 60)}),
                           row("Razão Social", {edit("V042", t, 60)}),
                           row("Logradouro", {edit("V043", t, 60)}),
                           row("Número", {edit("V044", t, 6)}),
                           row("Complemento", {edit("V045", t, 20)}),
                           row("Bairro", {edit("V046", t, 20)}),
                           row("CEP", {edit("V047", t, 8)}),
                           row("UF", {combo("V048", t, {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                                        "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                                        "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"})}),
                           row("Município", {edit("V049", t, 60)}),
                           row("Distrito", {edit("V0410", t, 2)}),
                           row("CNPJ", {edit("V0411", t, 14)}),
                           // The area-code fields hold two characters: a wider box would lose the rest.
                           row("Telefone", {edit("V0412DDD", t, 2), edit("V0412TEL", t, 8)}),
                           row("Fax", {edit("V0413DDD", t, 2), edit("V0413TEL", t, 8)}),
                           text("Se a Mantenedora for o próprio estabelecimento, clique no botão abaixo:"),
                           button("Copia dados dos Blocos 02 e 03", "SpeedButton1"),
                       });
    // Set after the group is built but before owner is copied into the form, or the name would be
    // lost.
    owner.name = "GroupBox1";

    // The five options of V0414 repeat the labels and codes "1" to "5" of V032 in block 03, so a
    // code means the same in both fields; change the two lists together.
    return Form{
        "TFrmBloco04",
        "04",
        "BLOCO 04 - IDENTIFICAÇÃO DA ENTIDADE MANTENEDORA",
        "",
        // DtstblCad is bound on opening, though no control here uses it.
        {{"Dtstbl0104", store::TableId::T0104}, {"DtstblCad", store::TableId::Cad}},
        {
            owner,
            group("14 - Esfera Administrativa", {radio("V0414", t, "",
                                                       {{"01 - Público Federal", "1"},
                                                        {"02 - Público Estadual", "2"},
                                                        {"03 - Público Municipal", "3"},
                                                        {"04 - Privado com Fins Lucrativos", "4"},
                                                        {"05 - Privado sem Fins Lucrativos", "5"}})}),
        },
        Handling{.formTypes = "HDS", .closeOrder = 3},
    };
}

} // namespace orv::catalogue::blocks
// clang-format on
