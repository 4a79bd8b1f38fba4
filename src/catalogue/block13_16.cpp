/*
 * Declares the four staffing forms as data: a builder fills a local Grid with headings, groups,
 * columns and rows of bound boxes, then moves it into a Form. Columns refer to groups by index, so
 * a builder sets its own groups and columns first and bondColumns then appends the shared last
 * group. Blocks 14 to 16 use countedRows to turn item numbers into field names and staffForm to
 * wrap the grid around one table. Block 13 spells both out, since its numbers reach three digits
 * and its fields span two tables.
 */
#include "catalogue/blocks.h"
#include "catalogue/builders.h"

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::catalogue::blocks {

using namespace build;

namespace {

Column under(const char* heading, int group)
{
    return Column{heading, group};
}

// Columns under "VÍNCULO COM O ESTABELECIMENTO", the last group of every staff block.
void bondColumns(Grid& g)
{
    // The size before the push is the index of the group about to be added: 1 in blocks 13 and 14,
    // 0 in blocks 15 and 16. Read after the push, it would point past the last group.
    const int n = static_cast<int>(g.groups.size());
    g.groups.push_back({"", "VÍNCULO COM O ESTABELECIMENTO"});
    for (const char* h : {"Próprio", "Intermediado", "Outros"})
        g.columns.push_back(under(h, n));
}

// Rows whose fields run `per` in a row from the given item number, prefix "V14" etc.
void countedRows(Grid& g, store::TableId t, const char* block,
                 std::initializer_list<std::pair<const char*, int>> rows, int per)
{
    // The run includes both ends, hence the minus one: block "14", first 6 and per 5 give V1406 to
    // V1410. `per` has to equal the number of columns the caller has set up.
    for (auto& [label, first] : rows) {
        auto name = [&](int v) { return std::string("V") + block + (v < 10 ? "0" : "") + std::to_string(v); };
        g.rows.push_back(gridRow(label, build::cells(name(first), name(first + per - 1), t, 4)));
    }
}

Form staffForm(const char* cls, const char* block, const char* title, Grid g, Handling handling)
{
    return Form{cls, block, "RECURSOS HUMANOS", title, {{"Dtstbl1416", store::TableId::T1416}}, {grid(std::move(g))},
                std::move(handling)};
}

} // namespace

Form block13()
{
    Grid g;
    g.rowHeading = "OCUPAÇÃO";
    g.groups = {{"", "JORNADA  DE TRABALHO SEMANAL"}};
    g.columns = {under("40 horas ou mais", 0), under("menos de 40 horas", 0), under("Indefinida", 0)};
    bondColumns(g);

    // A row gives the first of its six items, one per column: three for hours, three for the bond.
    // The starts cover 1 to 144 without gap or overlap, although the rows follow their labels
    // rather than the numbers.
    const std::pair<const char*, int> rows[] = {
        {"Anestesista", 1},
        {"Assistente Social", 7},
        {"Bioquímico/Farmacêutico", 13},
        {"Cirurgião Geral", 19},
        {"Clínico Geral", 25},
        {"Enfermeiro", 31},
        {"Engenheiro Clínico", 133},
        {"Físico Médico", 127},
        {"Fisioterapeuta", 37},
        {"Fonoaudiólogo", 43},
        {"Geriatra", 139},
        {"Gineco-Obstetra", 49},
        {"Médico de Saúde da Família", 55},
        {"Médico Residente", 97},
        {"Nutricionista", 61},
        {"Odontólogo", 67},
        {"Patologista", 121},
        {"Pediatra", 73},
        {"Psicólogo", 79},
        {"Psiquiatra", 85},
        {"Radiologista", 91},
        {"Sanitarista", 103},
        {"Outras especialidades Médicas", 109},
        {"Outras", 115},
    };
    for (auto& [label, first] : rows) {
        std::vector<Cell> cells;
        for (int v = first; v < first + 6; ++v) {
            const std::string digits = std::to_string(v);
            // The field pads to three digits and the box name to two: item 7 is V13007 and V1307,
            // item 45 is V13045 and V1345, item 133 is V13133 for both.
            const std::string field = "V13" + std::string(3 - digits.size(), '0') + digits;
            // The boxes are named without the leading zero of items below 100.
            const std::string name = "V13" + std::string(v < 10 ? "0" : "") + digits;
            // The items above 137 overflowed into the second table.
            cells.push_back(cell(field, v > 137 ? store::TableId::T1213A : store::TableId::T1213, 4, name));
        }
        g.rows.push_back(gridRow(label, std::move(cells)));
    }
    // Both tables are listed because the cells straddle them: the row starting at 133 has five
    // boxes in T1213 and its last, 138, in T1213A.
    return Form{
        "TFrmBloco13",
        "13",
        "RECURSOS HUMANOS",
        "BLOCO 13 - PESSOAL DE SAÚDE - NÍVEL SUPERIOR",
        {{"Dtstbl1213", store::TableId::T1213}, {"Dtstbl1213A", store::TableId::T1213A}},
        {grid(std::move(g))},
        Handling{.formTypes = "HDS", .adjusted = true, .closeOrder = 13},
    };
}

Form block14()
{
    const store::TableId t = store::TableId::T1416;
    Grid g;
    g.rowHeading = "OCUPAÇÃO";
    g.groups = {{"", "ESCOLARIDADE"}};
    g.columns = {under("Fundamental (primeiro grau)", 0), under("Médio (segundo grau)", 0)};
    bondColumns(g);
    countedRows(g, t, "14", {{"Auxiliar de Enfermagem", 1}}, 5);
    // Items 21 to 25 serve two rows told apart by suffix, B here and A for the technicians below.
    // countedRows adds no suffix, so these rows are pushed between its calls, which keeps the
    // display order.
    g.rows.push_back(gridRow("Auxiliar de Laboratório", build::cells("V1421", "V1425", t, 4, "B")));
    countedRows(g, t, "14",
                {{"Fiscal Sanitário", 6}, {"Técnico de Enfermagem", 11}, {"Técnico e Auxiliar de Farmácia", 16}},
                5);
    g.rows.push_back(gridRow("Técnico de Laboratório", build::cells("V1421", "V1425", t, 4, "A")));
    countedRows(g, t, "14",
                {{"Técnico e Auxiliar em Nutrição e Dietética", 26},
                 {"Técnico e Auxiliar em Fisioterapia e Reabilitação", 31},
                 {"Técnico e Auxiliar de Saúde Oral", 36},
                 {"Técnico e Auxiliar em Vigilância Sanitária e Ambiental", 41},
                 {"Téc. em Manutenção equip. Médico-Hospitalares", 46},
                 {"Técnico em Radiologia Médica", 51},
                 {"Técnico e Auxiliar em Hematologia/Hemoterapia", 56},
                 {"Técnico e Auxiliar em Histologia", 61},
                 {"Técnico em Citologia/Citotécnica", 66},
                 {"Outras", 71}},
                5);
    return staffForm("TFrmBloco14", "14", "BLOCO 14 - PESSOAL DE SAÚDE DE NÍVEL TÉCNICO/AUXILIAR", std::move(g),
                     Handling{.formTypes = "HDS", .adjusted = true, .closeOrder = 14});
}

Form block15()
{
    Grid g;
    g.rowHeading = "OCUPAÇÃO";
    // With no group set before it, the bond group gets index 0 and the grid has three columns, so
    // a row takes three items.
    bondColumns(g);
    countedRows(g, store::TableId::T1416, "15",
                {{"Agente Comunitário de Saúde", 1},
                 {"Agente de Saúde Pública", 4},
                 {"Atendente de Enfermagem/Aux. Oper de Serv. Diversos e Assemelhados", 7},
                 {"Guarda de Endemias/Agente de Controle de Zoonoses/Agente de Controle ao Vetor", 10},
                 {"Parteira", 13},
                 {"Outras", 16}},
                3);
    return staffForm("TFrmBloco15", "15", "BLOCO 15 - PESSOAL DE SAÚDE - QUALIFICAÇÃO ELEMENTAR", std::move(g),
                     Handling{.formTypes = "HDS", .adjusted = true, .closeOrder = 15});
}

Form block16()
{
    Grid g;
    g.rowHeading = "OCUPAÇÃO";
    bondColumns(g);
    countedRows(g, store::TableId::T1416, "16",
                {{"Administração", 1}, {"Serviços de Limpeza/Conservação", 4}, {"Segurança", 7}}, 3);
    return staffForm("TFrmBloco16", "16", "BLOCO 16 - PESSOAL ADMINISTRATIVO", std::move(g),
                     Handling{.formTypes = "HDS", .closeOrder = 16});
}

} // namespace orv::catalogue::blocks
// clang-format on
