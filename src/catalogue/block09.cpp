/*
 * Describes the two block 09 forms, one for the special units and one for inpatient care. Tables
 * with a total and a SUS column come from pairs, which works out the field names from the first
 * one and takes the table for each row from its caller. The other items are put together in place,
 * and those that need a neighbour or a span are adjusted before they go into the form. Both forms
 * draw on T0511 and T0511A.
 */
#include "catalogue/blocks.h"
#include "catalogue/builders.h"

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::catalogue::blocks {

using namespace build;

namespace {

const store::TableId main = store::TableId::T0511;
const store::TableId extra = store::TableId::T0511A;

// The units form writes its attendance captions in capitals.
Item upperAttendance(const std::string& area)
{
    // The third argument replaces the captions that attendance uses when it is left out, as in
    // blocks 05 and 07. The inpatient form passes its own mixed-case set and does not come through
    // here.
    return attendance(area, store::TableId::T0511A, {"01 - PARTICULAR", "02 - SUS", "03 - CONVÊNIOS"});
}

// A two-column "Total" / "Disponíveis ao SUS" table whose rows count up in pairs.
Grid pairs(const std::string& title, const std::string& firstField,
           std::vector<std::pair<const char*, store::TableId>> rows, int width, const char* totalHeading = "Total")
{
    Grid g;
    g.title = title;
    g.columns = plainColumns({totalHeading, "Disponíveis ao SUS"});
    // Splits the name into a fixed part and a counter: "V090403" gives "V0904" and 3. The name has
    // to end in two digits, because that tail is what stoi reads.
    std::string prefix = firstField.substr(0, firstField.size() - 2);
    int item = std::stoi(firstField.substr(firstField.size() - 2));
    // Puts back the zero that stoi dropped, so 4 gives V090404 again.
    auto name = [&](int v) { return prefix + (v < 10 ? "0" : "") + std::to_string(v); };
    // Each row brings its own table, which both of its boxes use. The counter goes up by two
    // whatever the table is, so the numbering runs on when a grid passes from one table to the
    // other.
    for (auto& [label, table] : rows) {
        g.rows.push_back(gridRow(label, {cell(name(item), table, width), cell(name(item + 1), table, width)}));
        item += 2;
    }
    return g;
}

} // namespace

Form block09Unit()
{
    Item water = group("04 - TRATAMENTO DE ÁGUA",
                       {
                           check("V09060401", extra, "01 - OSMOSE REVERSA"),
                           check("V09060402", extra, "02 - DEIONIZADOR"),
                           check("V09060403", extra, "03 - NENHUM"),
                           check("V09060404", extra, "04 - OUTRO (Especifique) --->>>"),
                       });
    // Three matches the number of yes/no groups listed before this one in section 06, so a group
    // added there calls for a larger span.
    water.span = 3;
    Item other = edit("V090604ESP", extra, 20);
    other.beside = "04 - OUTRO (Especifique) --->>>";
    // Stores a copy, so beside has to be set first. The local other stays intact, and the loop
    // below reuses its beside for the notes.
    water.children.push_back(other);
    for (const char* note : {"Somente o ítem 04 do tratamento de água", "Somente para o ítem 04 do tratamento de água"}) {
        Item n = text(note, TextRole::Note);
        n.beside = other.beside;
        water.children.push_back(n);
    }

    Grid surgery;
    surgery.title = "01. SALAS EM CONDIÇÕES DE USO";
    surgery.columns = plainColumns({"TOTAL"});
    const char* rooms[] = {
        "Cirurgia (Cirurgias Ambulatoriais; Parto Cirúrgico e Outras Cirurgias)",
        "Cirurgia e Parto Normal",
        "Curetagem",
        "Parto Normal",
        "Pré-Parto",
        "Recuperação Pós-Anestésica",
    };
    int n = 1;
    // Gives V090101 to V090106. A seventh room here would take V090107, which the UTI/CTI grid
    // below already uses, and from ten on the name would gain a digit.
    for (const char* label : rooms)
        surgery.rows.push_back(gridRow(label, {cell("V09010" + std::to_string(n++), main, 3)}));

    Grid icuRooms;
    icuRooms.title = "01. SALAS EM CONDIÇÕES DE USO";
    icuRooms.columns = plainColumns({"TOTAL"});
    // This one box was designed without a length limit.
    icuRooms.rows = {gridRow("UTI/CTI", {cell("V090107", main, 0)})};

    // Counting starts at 03, so the six rows run from V090403 to V090414. Only the last pair,
    // V090413 and V090414, is in the second table.
    Grid beds = pairs("04. CAMAS COMPLEMENTARES EM CONDIÇÕES DE USO", "V090403",
                      {{"UTI Adulto", main},
                       {"UTI Coronariana", main},
                       {"UTI Infantil", main},
                       {"Berços de cuidados Intensivos", main},
                       {"UTI Queimados", main},
                       {"Berços de cuidados Intermediários", extra}},
                      4);

    // One form holds three sub-blocks, 09A to 09C, each opened by title text and its own
    // attendance item. It shares the number "09" with the inpatient form, so errorTag, treeKeys
    // and closeOrder are given different values in the two.
    return Form{
        "TFrmBloco09Unid",
        "09",
        "UNIDADES",
        "",
        {{"Dtstbl0511", store::TableId::T0511}, {"DtStbl0511A", store::TableId::T0511A}},
        {
            text("BLOCO 09A -", TextRole::Title),
            text("TERAPIA RENAL SUBSTITUTIVA (DIÁLISE)", TextRole::Title),
            upperAttendance("DIA"),
            // The water treatment stands right of the three yes/no groups.
            group("06 - SERVIÇOS E PROCEDIMENTOS",
                  {
                      radio("V090601", extra, "01 - HEMODIÁLISE", yesNo(), 2),
                      radio("V090602", extra, "02 - DIÁLISE PERITONEAL", yesNo(), 2),
                      radio("V090603", extra, "03 - USO DE CICLADORA", yesNo(), 2),
                      water,
                  },
                  2),
            text("BLOCO 09B - UNIDADE CIRÚRGICA", TextRole::Title),
            upperAttendance("CIR"),
            grid(std::move(surgery)),
            text("BLOCO 09C - UTI/CTI", TextRole::Title),
            upperAttendance("UTI"),
            grid(std::move(icuRooms)),
            grid(std::move(beds)),
        },
        Handling{.formTypes = "HD", .markedTables = {store::TableId::T0511, store::TableId::T0511A}, .adjusted = true, .errorTag = "UN", .treeKeys = {"BLOCO 09", "UNID"}, .closeOrder = 9},
    };
}

Form block09Inter()
{
    Grid rooms = pairs("02. QUARTOS E ENFERMARIAS EM CONDIÇÕES DE USO", "V090201",
                       {{"Quarto/Apartamento", main},
                        {"Enfermaria com 2 leitos", main},
                        {"Enfermaria com 3 a 6 leitos", main},
                        {"Enfermaria com mais de 6 leitos", main}},
                       3);
    Grid cots = pairs("03. BERÇOS EM CONDIÇÕES DE USO", "V090301",
                      {{"Berço em Alojamento Conjunto", main}, {"Berço para Recém-nascido normal", main}}, 3);
    // Seven rows use V090501 to V090514. "Total" is an ordinary bound row, and nothing here adds
    // up the rows above it.
    Grid beds = pairs("05. LEITOS HOSPITALARES EM CONDIÇÕES DE USO", "V090501",
                      {{"Clínica Cirúrgica", main},
                       {"Clínica Médica", main},
                       {"Ginecologia/Obstetrícia", main},
                       {"Pediatria", main},
                       {"Psiquiatria", main},
                       {"Outros", main},
                       {"Total", main}},
                      3);
    // closeOrder 8 comes before the 9 of the units form, although that form is defined first.
    return Form{
        "TFrmBloco09Inter",
        "09",
        "INTERNAÇÃO",
        "BLOCO 09 - INTERNAÇÃO",
        {{"Dtstbl0511", store::TableId::T0511}, {"DtStbl0511A", store::TableId::T0511A}},
        {
            attendance("INT", extra, {"01 - Particular", "02 - SUS", "03 - CONVÊNIOS"}),
            grid(std::move(rooms)),
            grid(std::move(cots)),
            grid(std::move(beds)),
        },
        Handling{.formTypes = "H", .markedTables = {store::TableId::T0511, store::TableId::T0511A}, .errorTag = "IN", .treeKeys = {"BLOCO 09"}, .closeOrder = 8},
    };
}

} // namespace orv::catalogue::blocks
// clang-format on
