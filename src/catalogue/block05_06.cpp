/*
 * Describes the two outpatient forms: the rooms available, and how the installed capacity is used.
 * Both turn a small table of rows into items in a loop, so a new row is normally one more table
 * entry. Block 05 needs only T0511, while block 06 also reads T0511A for the counts of one row and
 * therefore lists both tables as data sources.
 */
#include "catalogue/blocks.h"
#include "catalogue/builders.h"

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::catalogue::blocks {

using namespace build;

Form block05()
{
    const store::TableId t = store::TableId::T0511;
    const std::pair<const char*, const char*> rooms[] = {
        {"V0502", "Sala de Curativo"},
        {"V0503", "Sala de Enfermagem"},
        {"V0504", "Sala de Imunização"},
        {"V0505", "Sala de Reidratação Oral ou Nebulização"},
        {"V0506", "Sala de Repouso/ Observação"},
        {"V0507", "Consultório de Enfermagem"},
        {"V0508", "Consultório Médico"},
        {"V0509", "Consultório Odontológico"},
        {"V0510", "Outras Salas e Consultórios"},
    };
    std::vector<Item> rows;
    // The entries run from V0502 to V0510, and each becomes a labelled row with a single box of
    // four characters.
    for (auto& [field, label] : rooms)
        rows.push_back(row(label, {edit(field, t, 4)}));
    return Form{
        "TFrmBloco05",
        "05",
        "ATENDIMENTO AMBULATORIAL",
        "BLOC0 05 - INSTALAÇÃO FÍSICA",
        {{"Dtstbl0511", store::TableId::T0511}},
        {
            attendance("AMB", t),
            group("SALAS E CONSULTÓRIOS EM CONDIÇÕES DE USO", std::move(rows)),
        },
        Handling{.formTypes = "HS", .markedTables = {store::TableId::T0511}, .closeOrder = 4},
    };
}

Form block06()
{
    const store::TableId t = store::TableId::T0511;
    Grid g;
    g.rowHeading = "Consultórios por Especialidades";
    g.groups = {{"1", "Oferta de Consultórios"},
                {"2", "Dias na Semana"},
                {"3", "Turnos de Funcionamento"},
                {"4", "Número de Consultas Realizadas em Março de 2005"}};
    // The number beside each heading is a zero-based index into groups. The first three groups
    // have one column each, and the four payer columns share index 3, so every row has to supply 3
    // + 4 = 7 cells.
    g.columns = {{"", 0}, {"", 1}, {"", 2}, {"Particular", 3}, {"SUS", 3}, {"Convênios", 3}, {"TOTAL", 3}};

    // Row label, the row's digit in items 1 to 3, the first count of item 4.
    struct RowDef {
        const char* label;
        const char* sub;
        int firstCount;
    };
    // The first count is 4 * (digit - 1) + 1: "06" gives 21 and "09" gives 33. Psychiatry is shown
    // sixth but numbered 09, so neither value can be counted from the row's position.
    const RowDef rowDefs[] = {
        {"Especialidades Médicas Básicas", "01", 1},
        {"Clínica Médica", "02", 5},
        {"Cirurgia", "03", 9},
        {"Ginecologia/Obstetrícia", "04", 13},
        {"Pediatria", "05", 17},
        {"Psiquiatria", "09", 33},
        {"Outras Especialidades Médicas", "06", 21},
        {"Odontologia", "07", 25},
        {"Outras Especialidades Não-Médicas", "08", 29},
    };
    for (const RowDef& s : rowDefs) {
        // These three cells stay in T0511 for each row, psychiatry included; only the counts below
        // may change table.
        std::vector<Cell> row{cell(std::string("V0601") + s.sub, t, 3), cell(std::string("V0602") + s.sub, t, 1),
                              cell(std::string("V0603") + s.sub, t, 2)};
        // Psychiatry came late: its counts overflowed into the second table.
        const store::TableId counts = s.firstCount > 32 ? store::TableId::T0511A : t;
        // Pads to two digits, so the row "02", which starts at 5, gets V060405 to V060408.
        auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
        for (Cell& c : build::cells("V0604" + two(s.firstCount), "V0604" + two(s.firstCount + 3), counts, 6))
            row.push_back(std::move(c));
        g.rows.push_back(gridRow(s.label, std::move(row)));
    }

    Grid year;
    year.number = "5.";
    year.title = "NÚMERO DE CONSULTAS MÉDICAS REALIZADAS EM 2004";
    year.columns = plainColumns({"Particular", "SUS", "Convênios", "TOTAL"});
    year.rows = {gridRow("", build::cells("V060501", "V060504", t, 7))};

    // The legend explains the two-digit codes typed into item 3, which is why the V0603 cells are
    // two characters wide.
    return Form{
        "TFrmBloco06",
        "06",
        "ATENDIMENTO AMBULATORIAL",
        "BLOCO 06 - UTILIZAÇÃO DA CAPACIDADE INSTALADA",
        {{"Dtstbl0511", store::TableId::T0511}, {"DtStbl0511A", store::TableId::T0511A}},
        {
            grid(std::move(g)),
            grid(std::move(year)),
            group("Código para o quesito nº 03",
                  {text("01 - UM TURNO", TextRole::Legend), text("02 - DOIS TURNOS", TextRole::Legend),
                   text("03 - TRÊS TURNOS", TextRole::Legend), text("04 - TURNOS INTERMITENTES", TextRole::Legend)}),
        },
        Handling{.formTypes = "HS", .adjusted = true, .closeOrder = 5},
    };
}

} // namespace orv::catalogue::blocks
// clang-format on
