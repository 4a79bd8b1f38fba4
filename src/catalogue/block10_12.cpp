/*
 * Describes the forms for high-complexity services, the yearly movement of patients and the
 * services offered by specialty. Blocks 10 and 12 give the first field of each row and let three
 * work out the other two, while block 11 numbers its fields with a running counter. The payer
 * order is not the same everywhere: block 10 starts with PARTICULAR and block 12 with SUS, so the
 * first field of a row belongs to a different payer in each.
 */
#include "catalogue/blocks.h"
#include "catalogue/builders.h"

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::catalogue::blocks {

using namespace build;

namespace {

// Three boxes in a row, one per payer, bound to first and the next two items.
std::vector<Cell> three(const std::string& first, store::TableId table, int width)
{
    // Adds two to the number after the V: "V1034" gives "V1036" and "V12109" gives "V12111". The
    // number must not start with a zero, since stoi would drop it and "V0601" would end at "V603".
    const std::string last = "V" + std::to_string(std::stoi(first.substr(1)) + 2);
    return build::cells(first, last, table, width);
}

} // namespace

Form block10()
{
    Grid g;
    g.rowHeading = "ESPÉCIE";
    g.columns = plainColumns({"PARTICULAR", "SUS", "CONVÊNIOS"});
    // Applies to the grid as a whole, which is why the cells below are made with width 0 instead
    // of a character limit.
    g.checkCells = true;
    // Rows are alphabetical with "Outros" last, while the field numbers follow another order, so
    // the first field is written out for each row and has to move with its label.
    const std::pair<const char*, const char*> rows[] = {
        {"AIDS", "V1001"},
        {"Cirurgia Cardíaca", "V1004"},
        {"Oncologia", "V1034"},
        {"Prótese de Bacia", "V1028"},
        {"Prótese de Cabeça de Fêmur", "V1031"},
        {"Queimados", "V1007"},
        {"Transplante Cardíaco", "V1010"},
        {"Transplante de Córneas", "V1013"},
        {"Transplante de Fígado", "V1016"},
        {"Transplante de Medula", "V1019"},
        {"Transplante de Pulmão", "V1022"},
        {"Transplante Renal", "V1025"},
        {"Outros", "V1037"},
    };
    for (auto& [label, first] : rows) {
        // Items above 33 did not fit in the first table.
        const store::TableId t = std::stoi(first + 3) > 33 ? store::TableId::T0511A : store::TableId::T0511;
        // The first + 3 above skips "V10", leaving the item number: "V1031" gives 31 and stays in
        // T0511, while "V1034" gives 34 and goes to T0511A. Each row starts at 1, 4, 7 and so on,
        // so 31 to 33 end the first table and no row is split.
        g.rows.push_back(gridRow(label, three(first, t, 0)));
    }
    return Form{
        "TFrmBloco10",
        "10",
        "INTERNAÇÃO",
        "BLOCO 10 - SERVIÇOS DE ALTA COMPLEXIDADE",
        {{"Dtstbl0511", store::TableId::T0511}, {"DtStbl0511A", store::TableId::T0511A}},
        {grid(std::move(g))},
        Handling{.formTypes = "H", .markedTables = {store::TableId::T0511, store::TableId::T0511A}, .closeOrder = 10},
    };
}

Form block11()
{
    const store::TableId t = store::TableId::T0511;
    const char* labels[] = {"Clínica Cirúrgica", "Clínica Médica", "Ginecologia/ Obstetrícia", "Pediatria",
                            "Psiquiatria", "Outros", "TOTAL"};
    Grid movement;
    movement.rowHeading = "ESPÉCIE";
    movement.columns = plainColumns({"Altas", "Óbitos", "Transferidos", "Existentes em 31/12/04"});
    Grid admissions;
    admissions.rowHeading = "ESPÉCIE";
    admissions.columns = plainColumns({"Particular", "SUS", "Convênios", "TOTAL"});
    // Shared by both grids: each label takes eight numbers, the first four for movement and the
    // next four for admissions. The first label gets V110101 to V110104 and V110105 to V110108,
    // and the seventh starts at 49 and ends at V110156. Reordering the labels would bind them to
    // other fields.
    int item = 1;
    // The zero keeps names at equal length, as in the second row, which runs from V110109 to
    // V110112.
    auto name = [](int v) { return "V1101" + std::string(v < 10 ? "0" : "") + std::to_string(v); };
    for (const char* label : labels) {
        movement.rows.push_back(gridRow(label, build::cells(name(item), name(item + 3), t, 7)));
        admissions.rows.push_back(gridRow(label, build::cells(name(item + 4), name(item + 7), t, 7)));
        item += 8;
    }

    Grid births;
    births.columns = plainColumns({""});
    // Kept in a local so that its number can be set before the row is copied into the grid.
    GridRow born = gridRow("Nascidos Vivos", {cell("V110201", t, 7)});
    born.number = "01.";
    births.rows = {born};

    // Form type S hides Panel2 and Panel3, and Panel4 moves up in their
    // place: the names matter, and the three stand in one column.
    return Form{
        "TFrmBloco11",
        "11",
        "INTERNAÇÃO",
        "BLOCO 11 - MOVIMENTO GERAL DO ESTABELECIMENTO EM 2004",
        {{"Dtstbl0511", store::TableId::T0511}},
        {
            panel("1. MOVIMENTO DE PACIENTES INTERNADOS", {grid(std::move(movement))}, "Panel2"),
            panel("TOTAL DE INTERNAÇÕES", {grid(std::move(admissions))}, "Panel3"),
            panel("2. OCORRÊNCIAS DE NEONATALIDADE", {grid(std::move(births))}, "Panel4"),
        },
        Handling{.formTypes = "HS", .adjusted = true, .closeOrder = 11},
    };
}

Form block12()
{
    const store::TableId t = store::TableId::T1213;
    // Gives both halves of the form the same headings. Their order has to match the field order
    // and the heading panel below: V1201 is SUS, V1202 Particular and V1203 Convênios.
    auto table = [] {
        Grid g;
        g.rowHeading = "Especialidades";
        g.columns = plainColumns({"SUS", "Particular", "Convênios"});
        return g;
    };
    // Appends one row of three boxes. Width 1 is enough for the codes 1 to 4 explained in the
    // legend.
    auto add = [&](Grid& g, const char* label, const char* first) {
        g.rows.push_back(gridRow(label, three(first, t, 1)));
    };

    Grid left = table();
    add(left, "Anatomia Patológica / Citologia", "V1201");
    add(left, "Atenção Psicossocial / Psicoterapia", "V1204");
    add(left, "Centro de Terapia Intensiva (CTI)", "V1207");
    // The final zero matters: V12100 gives V12100 to V12102, whereas V1210 on the next line gives
    // V1210 to V1212.
    add(left, "Cirurgia Oftálmica a Laser", "V12100");
    add(left, "Eletrocardiografia", "V1210");
    add(left, "Eletroencefalografia", "V1213");
    add(left, "Endoscopia das Vias Respiratórias", "V1222");
    add(left, "Endoscopia Digestiva", "V1216");
    add(left, "Endoscopia Urológica", "V1219");
    add(left, "Fisioterapia / Reabilitação", "V1225");
    add(left, "Fonoaudiologia", "V1228");
    add(left, "Hemodinâmica", "V1231");
    add(left, "Hemoterapia", "V1234");
    add(left, "Imunização", "V1237");
    add(left, "Internação Domiciliar", "V1240");
    // Acts on the row added last, so it has to stay directly after the line for "Internação
    // Domiciliar".
    left.rows.back().subLabel = "(Home Care)";
    add(left, "Litotripsia", "V12103");
    add(left, "Mamografia", "V12106");
    add(left, "Medicina Nuclear In Vitro (Radioimunoensaio)", "V1246");
    add(left, "Medicina Nuclear In Vivo (Cintilografia)", "V1243");
    add(left, "Quimioterapia", "V1249");

    Grid right = table();
    // Bound as the form spells them; the table matches names without regard to case.
    right.rows.push_back(gridRow("Radiologia Médica", build::cells({"V1252a", "V1253a", "V1254a"}, t, 1)));
    // The names are listed because three would lose the letter: stoi reads "1252B" as 1252, which
    // would make the last name "V1254".
    right.rows.push_back(gridRow("Radiologia Odontológia", build::cells({"V1252B", "V1253B", "V1254B"}, t, 1)));
    add(right, "Radioterapia", "V1255");
    add(right, "Ressonância Magnética", "V1258");
    add(right, "Terapia Ocupacional", "V1261");
    add(right, "Terapia Renal Substitutiva (Diálise)", "V1264");
    add(right, "Tomografia Computadorizada", "V1267");
    add(right, "Ultrassonografia", "V1270");
    add(right, "Videolaparoscopia", "V1273");
    add(right, "Outras Especialidades", "V12109");
    // A row without cells, serving as a heading for the laboratory tests below it; rows added
    // after this line appear under that heading.
    right.rows.push_back(gridRow("ANÁLISES CLÍNICAS", {}));
    add(right, "Baciloscopia", "V1276");
    add(right, "Biologia Molecular", "V1297");
    add(right, "Bioquímica", "V1282");
    add(right, "Hematologia", "V1294");
    add(right, "Imunologia", "V1291");
    add(right, "Microbiologia", "V1279");
    add(right, "Parasitologia", "V1285");
    add(right, "Urina", "V1288");

    Item payers = panel("", {text("ESPECIALIDADES", TextRole::Heading), text("SUS", TextRole::Heading),
                             text("PARTICULAR", TextRole::Heading), text("CONVÊNIOS", TextRole::Heading)});
    // One column for each of the four headings in the panel; their payer order repeats that of the
    // grids.
    payers.columns = 4;
    payers.overColumns = true;
    // The grids are moved in here, so any row has to be added before this line.
    Item tables = panel("", {grid(std::move(left)), grid(std::move(right))});
    tables.columns = 2;

    return Form{
        "TFrmBloco12",
        "12",
        "SERVIÇOS DE APOIO À DIAGNOSE E TERAPIA",
        "BLOCO 12 - SERVIÇOS POR ESPECIALIDADES - OFERTAS DE SERVIÇOS",
        {{"Dtstbl1213", store::TableId::T1213}},
        {
            payers,
            text("1 - Próprio no Estabelecimento", TextRole::Legend),
            text("2 - Terceirizado/Contratado no Estabelecimento", TextRole::Legend),
            text("3 - Próprio fora do Estabelecimento", TextRole::Legend),
            text("4 - Terceirizado/Contratado fora do Estabelecimento", TextRole::Legend),
            tables,
        },
        Handling{.formTypes = "HD", .closeOrder = 12},
    };
}

} // namespace orv::catalogue::blocks
// clang-format on
