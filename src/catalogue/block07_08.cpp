/*
 * Describes the two emergency forms: services with their output, and the rooms in use. Block 07 is
 * mostly written out item by item, with counts and free text attached to their neighbours by
 * caption, while block 08 numbers its fields with a counter that moves on two per row. Both spread
 * their fields over T0511 and T0511A, so the table given to each control matters as much as its
 * field name.
 */
#include "catalogue/blocks.h"
#include "catalogue/builders.h"

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::catalogue::blocks {

using namespace build;

Form block07()
{
    const store::TableId t = store::TableId::T0511;
    // The field holds 20 characters; a longer entry would be cut when posted.
    Item other = edit("V070207ESP", t, 20);
    other.beside = "07. Outros";
    Item otherLead = text("(Especifique) ---->>>");
    // The lead-in and the box both name the V070207 check box, and the lead-in is listed first so
    // that its arrow comes before the box.
    otherLead.beside = "07. Outros";

    // The count of each accident kind stands right of its yes/no group.
    Item traffic = panel("03.  ATENDIMENTOS REALIZADOS EM MARÇO DE 2005", {edit("V070503", t, 4)});
    traffic.beside = "ACIDENTES DE TRÂNSITO";
    Item work = panel("06.  ATENDIMENTOS REALIZADOS EM MARÇO DE 2005", {edit("V070506", t, 4)});
    work.beside = "ACIDENTES DO TRABALHO";

    Grid march;
    march.columns = plainColumns({"Particular", "SUS", "Convênios", "TOTAL"});
    march.rows = {gridRow("", build::cells("V070301", "V070304", t, 7))};

    // The accident codes follow the running numbers of section 5: 01 and 02 answer for traffic and
    // 03 is its count; 04 and 05 answer for work and 06 is its count. Yes is therefore "1" in
    // V0705A but "4" in V0705B, so one test cannot serve both fields.
    return Form{
        "TFrmBloco07",
        "07",
        "EMERGÊNCIA",
        "BLOCO 07 - CAPACIDADE INSTALADA/PRODUÇÃO DE SERVIÇOS",
        {{"Dtstbl0511", store::TableId::T0511}, {"DtStbl0511a", store::TableId::T0511A}},
        {
            attendance("EMG", store::TableId::T0511A),
            group("2. ATENDIMENTO DE EMERGÊNCIA",
                  {
                      check("V070201", t, "01. Pediatria"),
                      check("V070202", t, "02. Obstetrícia"),
                      check("V070203", t, "03. Psiquiatria"),
                      check("V070204", t, "04. Clínica"),
                      check("V070205", t, "05 - Outras Especialidades Cirúrgicas"),
                      check("V070206", t, "06. Traumato-Ortopedia"),
                      check("V070207", t, "07. Outros"),
                      check("V070208", t, "08 - Neurocirurgia"),
                      check("V070209", t, "09 - Cirurgia Bucomaxilofacial"),
                      otherLead,
                      other,
                  },
                  3),
            group("3. ATENDIMENTOS REALIZADOS EM MARÇO DE 2005", {grid(std::move(march))}),
            text("5. ATENDIMENTOS ESPECIFICADOS", TextRole::Heading),
            radio("V0705A", t, "ACIDENTES DE TRÂNSITO", {{"01. SIM", "1"}, {"02. NÃO", "2"}}),
            traffic,
            radio("V0705B", t, "ACIDENTES DO TRABALHO", {{"04. SIM", "4"}, {"05. NÃO", "5"}}),
            work,
        },
        Handling{.formTypes = "H", .markedTables = {store::TableId::T0511, store::TableId::T0511A}, .closeOrder = 6},
    };
}

Form block08()
{
    Grid g;
    g.title = "SALAS E CONSULTÓRIOS EM CONDIÇÕES DE USO";
    g.columns = plainColumns({"Total de Salas e Consultórios", "Disponíveis ao SUS"});
    const char* labels[] = {
        "Sala de Emergência  Adulto",
        "Sala de Emergência Pediátrica",
        "Sala de Curativo",
        "Sala de Gesso",
        "Sala de Pequenas Cirurgias (Sutura)",
        "Sala de Repouso / Observação Adulto",
        "Sala de Repouso / Observação Pediátrico",
        "Consultório Médico",
        "Consultório Odontológico",
        "Sala de Reidratação / Inalação",
        "Quarto de Isolamento",
        "Outras Salas e Consultórios",
    };
    // Number of the row's first box: totals take the odd numbers and SUS the even ones that
    // follow. Twelve rows use 1 to 24, so the order of the labels decides which field each one
    // gets.
    int item = 1;
    for (const char* label : labels) {
        // The last three rows did not fit in the first table.
        const store::TableId t = item > 18 ? store::TableId::T0511A : store::TableId::T0511;
        auto name = [](int v) { return std::string(v < 10 ? "V080" : "V08") + std::to_string(v); };
        // The row at 17 binds V0817 and V0818 in T0511, and the row at 19 is the first in T0511A.
        // The switch falls between two pairs, so both boxes of a row share a table.
        g.rows.push_back(gridRow(label, {cell(name(item), t, 3), cell(name(item + 1), t, 3)}));
        item += 2;
    }
    return Form{
        "TFrmBloco08",
        "08",
        "EMERGÊNCIA",
        "BLOCO 08 - INSTALAÇÃO FÍSICA",
        {{"Dtstbl0511", store::TableId::T0511}, {"DtStbl0511A", store::TableId::T0511A}},
        {grid(std::move(g))},
        Handling{.formTypes = "H", .closeOrder = 7},
    };
}

} // namespace orv::catalogue::blocks
// clang-format on
