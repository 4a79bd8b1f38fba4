/*
 * Declares the equipment forms, blocks 17 to 24, and the free-text observations form. An equipment
 * builder lists rows as a label plus the ends of a run of field names; equipment() lays out the
 * columns and expands the runs into bound cells, and equipmentForm() wraps the grid with its
 * title, source table and handling. The table is passed twice on that path, once for the cells and
 * once for the form's source, and the two have to agree. Rows follow the order of display, so the
 * item numbers in a list may jump.
 */
#include "catalogue/blocks.h"
#include "catalogue/builders.h"

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::catalogue::blocks {

using namespace build;

namespace {

// A row of boxes bound to the run first..last, each name followed by `suffix`.
struct EquipmentRow {
    // Becomes the row's label; it plays no part in naming the fields.
    const char* label;
    // First and last are both part of the run, so equal names stand for a single box and V1701 to
    // V1705 for five.
    const char* first;
    const char* last;
    // Lets two rows share one run of item numbers: V1731 to V1735 with "A" and with "B" give ten
    // distinct fields. Left empty, the names stay as written.
    const char* suffix = "";
};

// Chooses the headings only. The number of cells in a row comes from its run, so the two have to
// be kept in step by whoever writes the table.
enum class Columns { Five, TotalAndSus, Total };

// The column set, table and width hold for the whole grid; a row varies only in label, run and
// suffix. A run that can't be expanded leaves its row without cells and is noted as a build fault,
// which verify() later returns.
Grid equipment(Columns columns, store::TableId t, int width, std::initializer_list<EquipmentRow> rows)
{
    Grid g;
    g.rowHeading = "ESPÉCIE";
    switch (columns) {
    case Columns::Five:
        g.groups = {{"", "Tempo de Fabricação"}};
        // Group -1 keeps the first two columns outside any group, while 0 puts the three age
        // columns under "Tempo de Fabricação". The ungrouped ones come first, so a row with a run
        // of only two items fills just the total and SUS figures.
        g.columns = {{"TOTAL", -1}, {"Disponíveis ao SUS", -1}, {"Até 5 anos", 0}, {"Mais de 5 anos", 0},
                     {"Não sabe", 0}};
        break;
    case Columns::TotalAndSus:
        g.columns = plainColumns({"TOTAL", "Disponíveis ao SUS"});
        break;
    case Columns::Total:
        g.columns = plainColumns({"TOTAL"});
        break;
    }
    for (const EquipmentRow& r : rows)
        g.rows.push_back(gridRow(r.label, build::cells(r.first, r.last, t, width, r.suffix)));
    return g;
}

Form equipmentForm(const char* cls, const char* block, const char* title, const char* source, store::TableId t, Grid g,
                   Handling handling)
{
    // The source list has a single entry, so the cells of the grid must be bound to this same
    // table. The grid is moved through to the item, as it isn't needed again here.
    return Form{cls, block, "EQUIPAMENTOS", title, {{source, t}}, {grid(std::move(g))}, std::move(handling)};
}

// Short names for the two tables of these blocks: 17 to 20 are bound to the first, 21 to 24 to the
// second.
const store::TableId t1720 = store::TableId::T1720;
const store::TableId t2124 = store::TableId::T2124;

} // namespace

// Sixteen rows of five boxes use items 1 to 75, because the two dental X-ray rows share 31 to 35
// under suffixes A and B. Several rows sit out of number order, such as the lithotripter with 71
// to 75 in second place, so a new row's run can't be worked out from its neighbours.
Form block17()
{
    return equipmentForm("TFrmBloco17", "17", "BLOCO 17 - EQUIPAMENTOS DE DIAGNÓSTICO POR IMAGEM EM CONDIÇÕES DE USO",
                         "Dtstbl1720", t1720,
                         equipment(Columns::Five, t1720, 4,
                                   {
                                       {"Gama Câmara (Medicina Nuclear)", "V1701", "V1705"},
                                       {"Litotripsor", "V1771", "V1775"},
                                       {"Mamógrafo com Comando Simples", "V1706", "V1710"},
                                       {"Mamógrafo com Estereotaxia", "V1711", "V1715"},
                                       {"Raio X até 100 mA", "V1716", "V1720"},
                                       {"Raio X com Fluoroscopia", "V1736", "V1740"},
                                       {"Raio X de 100 a 500 mA", "V1721", "V1725"},
                                       {"Raio X mais de 500 mA", "V1726", "V1730"},
                                       {"Raio X Odontológico Intra-Oral", "V1731", "V1735", "A"},
                                       {"Raio X Odontológico Extra-Oral", "V1731", "V1735", "B"},
                                       {"Raio X para Densitometria Óssea", "V1741", "V1745"},
                                       {"Raio X para Hemodinâmica", "V1746", "V1750"},
                                       {"Ressonância Magnética", "V1756", "V1760"},
                                       {"Tomógrafo Computadorizado", "V1751", "V1755"},
                                       {"Ultrassom Doppler Colorido", "V1761", "V1765"},
                                       {"Ultrassom Ecógrafo", "V1766", "V1770"},
                                   }),
                         Handling{.formTypes = "HD", .closeOrder = 17});
}

// One total per row, so each run starts and ends on the same field. The boxes are 3 wide here,
// against 4 in the other equipment grids.
Form block18()
{
    return equipmentForm("TFrmBloco18", "18", "BLOCO 18 - EQUIPAMENTOS DE INFRA-ESTRUTURA EM CONDIÇÕES DE USO",
                         "Dtstbl1720", t1720,
                         equipment(Columns::Total, t1720, 3,
                                   {
                                       {"Controle Ambiental/ Ar condicionado Central", "V1801", "V1801"},
                                       {"Grupo Gerador", "V1802", "V1802"},
                                       {"Usina de Oxigênio", "V1803", "V1803"},
                                   }),
                         Handling{.formTypes = "HDS", .adjusted = true, .closeOrder = 18});
}

// Two items per row, total then SUS: the odd number is the total and the following even one the
// SUS share, as with V1905 and V1906. The form type string leaves out "S", so offers() refuses
// this form for that type.
Form block19()
{
    return equipmentForm("TFrmBloco19", "19", "BLOCO 19 - EQUIPAMENTOS POR MÉTODOS ÓTICOS EM CONDIÇÕES DE USO",
                         "Dtstbl1720", t1720,
                         equipment(Columns::TotalAndSus, t1720, 4,
                                   {
                                       {"Endoscópio de Vias Respiratórias", "V1901", "V1902"},
                                       {"Endoscópio de Vias Urinárias", "V1903", "V1904"},
                                       {"Endoscópio Digestivo", "V1905", "V1906"},
                                       {"Equipamentos para Optometria", "V1907", "V1908"},
                                       {"Laparoscópio / Vídeo", "V1909", "V1910"},
                                       {"Microscópio Cirúrgico", "V1911", "V1912"},
                                   }),
                         Handling{.formTypes = "HD", .closeOrder = 19});
}

// Same pairing as block 19: two rows use up items 1 to 4.
Form block20()
{
    return equipmentForm("TFrmBloco20", "20", "BLOCO 20 - EQUIPAMENTOS POR MÉTODOS GRÁFICOS EM CONDIÇÕES DE USO",
                         "Dtstbl1720", t1720,
                         equipment(Columns::TotalAndSus, t1720, 4,
                                   {
                                       {"Eletrocardiógrafo", "V2001", "V2002"},
                                       {"Eletroencefalógrafo", "V2003", "V2004"},
                                   }),
                         Handling{.formTypes = "HD", .closeOrder = 20});
}

// The two brachytherapy rows share items 11 to 15: V2111A to V2115A for the high rate, V2111B to
// V2115B for the low. Without the suffixes both rows would bind the same five fields, breaking the
// rule that a field is shown at most once.
Form block21()
{
    return equipmentForm("TFrmBloco21", "21", "BLOCO 21 - EQUIPAMENTOS PARA TERAPIA POR RADIAÇÃO EM CONDIÇÕES DE USO",
                         "Dtstbl2124", t2124,
                         equipment(Columns::Five, t2124, 4,
                                   {
                                       {"Acelerador Linear", "V2101", "V2105"},
                                       {"Bomba de Cobalto", "V2106", "V2110"},
                                       {"Braquiterapia de Alta Taxa", "V2111", "V2115", "A"},
                                       {"Braquiterapia de Baixa Taxa", "V2111", "V2115", "B"},
                                   }),
                         Handling{.formTypes = "HD", .closeOrder = 21});
}

// Rows of two and of five items share the five-column grid. The incubator's V2207 to V2211 fills
// the age columns too, while V2201 and V2202 stop after the SUS column. The runs follow on from
// each other through item 36, so widening one would collide with the next.
Form block22()
{
    return equipmentForm("TFrmBloco22", "22", "BLOCO 22 - EQUIPAMENTOS PARA MANUTENÇÃO DA VIDA EM CONDIÇÕES DE USO",
                         "Dtstbl2124", t2124,
                         equipment(Columns::Five, t2124, 4,
                                   {
                                       {"Berço Aquecido", "V2201", "V2202"},
                                       {"Desfibrilador", "V2203", "V2204"},
                                       {"Equipamento de Fototerapia", "V2205", "V2206"},
                                       {"Incubadora", "V2207", "V2211"},
                                       {"Marcapasso temporário", "V2212", "V2213"},
                                       {"Monitor de ECG", "V2214", "V2218"},
                                       {"Monitor de Pressão Invasivo", "V2219", "V2220"},
                                       {"Monitor de Pressão Não-Invasivo", "V2221", "V2222"},
                                       {"Oxímetro", "V2223", "V2224"},
                                       {"Reanimador Pulmonar", "V2225", "V2226"},
                                       {"Respirador Ventilador/Adulto", "V2227", "V2231"},
                                       {"Respirador/Ventilador Infantil", "V2232", "V2236"},
                                   }),
                         Handling{.formTypes = "HD", .adjusted = true, .closeOrder = 22});
}

// Single-box rows for items 1 to 16, numbered in the order shown.
Form block23()
{
    // V2317 has no box.
    return equipmentForm("TFrmBloco23", "23", "BLOCO 23 - EQUIPAMENTOS DE USO GERAL EM CONDIÇÕES DE USO",
                         "Dtstbl2124", t2124,
                         equipment(Columns::Total, t2124, 4,
                                   {
                                       {"Autoclave", "V2301", "V2301"},
                                       {"Balança Antropométrica Adulto", "V2302", "V2302"},
                                       {"Balança Pediátrica", "V2303", "V2303"},
                                       {"Centrífuga", "V2304", "V2304"},
                                       {"Contador de Células Sangüíneas", "V2305", "V2305"},
                                       {"Equipamento para Cauterização", "V2306", "V2306"},
                                       {"Esfignomanômetro Adulto", "V2307", "V2307"},
                                       {"Esfignomanômetro Pediátrico", "V2308", "V2308"},
                                       {"Espectrofotômetro", "V2309", "V2309"},
                                       {"Estetoscópio de Pinard/Doppler fetal", "V2310", "V2310"},
                                       {"Estufa", "V2311", "V2311"},
                                       {"Microscópio", "V2312", "V2312"},
                                       {"Nebulizador", "V2313", "V2313"},
                                       {"Oftalmoscópio", "V2314", "V2314"},
                                       {"Otoscópio", "V2315", "V2315"},
                                       {"Refrigerador para Vacina", "V2316", "V2316"},
                                   }),
                         Handling{.formTypes = "HDS", .closeOrder = 23});
}

// Mixes two-item and five-item rows like block 22, but with the numbers out of order: 27 and 28
// come between 5 to 6 and 7 to 8. Taken together the runs cover items 1 to 37, with 22 to 26 used
// twice under suffixes A and B.
Form block24()
{
    return equipmentForm("TFrmBloco24", "24", "BLOCO 24 - OUTROS EQUIPAMENTOS EM CONDIÇÕES DE USO", "Dtstbl2124",
                         t2124,
                         equipment(Columns::Five, t2124, 4,
                                   {
                                       {"Aparelho de Diatermia por Ultrassom/ Ondas Curtas", "V2401", "V2402"},
                                       {"Aparelho de Eletroestimulação", "V2403", "V2404"},
                                       {"Bomba de Infusão de Hemoderivados", "V2405", "V2406"},
                                       {"Cicladora DPA / DPAC", "V2427", "V2428"},
                                       {"Equipamento de Aferese", "V2407", "V2408"},
                                       {"Equipamento de Circulação Extracorpórea", "V2411", "V2412"},
                                       {"Equipamento para Audiometria", "V2409", "V2410"},
                                       {"Equipamento para Gasometria Sangüínea", "V2413", "V2414"},
                                       {"Equipamento para Hemodiálise", "V2415", "V2419"},
                                       {"Equip. para Oxigenoterapia Hiperbárica", "V2429", "V2430"},
                                       {"Forno de Bier", "V2420", "V2421"},
                                       {"Equipo Odontológico", "V2422", "V2426", "A"},
                                       {"Equipo Móvel", "V2422", "V2426", "B"},
                                       {"ND YAG Laser", "V2431", "V2435"},
                                       {"Outros", "V2436", "V2437"},
                                   }),
                         Handling{.formTypes = "HDS", .adjusted = true, .closeOrder = 24});
}

// The tree key is given explicitly and stops before the accented "Ç", so formForCaption can find
// it in the caption by plain ASCII comparison. Close order 25 puts the form after block 24.
Form blockObs()
{
    // One memo filling the window, for free text of any length.
    return Form{"TFrmBlocoOBS",          "OBS", "OBSERVAÇÕES", "OBSERVAÇÕES", {{"DtstblObs", store::TableId::Obs}},
                {memo("OBS", store::TableId::Obs)}, Handling{.formTypes = "HDS", .treeKeys = {"BLOCO OBSERVA"}, .closeOrder = 25}};
}

} // namespace orv::catalogue::blocks
// clang-format on
