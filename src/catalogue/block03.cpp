/*
 * Describes the characterisation form, whose bound controls all use table T0104 through one shared
 * constant. Small helpers turn lists of field and label pairs into groups of check boxes; block03
 * then prepares the items that need changes after they are built and lists everything in form
 * order. An item that belongs next to another names it by the exact text of its label or caption,
 * so rewording that text means rewording each beside that repeats it. The form is built anew on
 * every call, and no state is kept between calls.
 */
#include "catalogue/blocks.h"
#include "catalogue/builders.h"

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::catalogue::blocks {

using namespace build;

namespace {

// Shared by the helpers and block03. The data source and markedTables in block03 name T0104
// separately, so a change of table has to be made there as well.
const store::TableId t = store::TableId::T0104;

// Makes one check box per pair, in the order given, and wraps them in a group under the caption.
// The first string of a pair is the field name and the second the text shown; swapping them would
// still compile but bind the wrong name. An empty list gives a group without children.
Item checks(const std::string& caption, std::vector<std::pair<const char*, const char*>> boxes,
            int columns = 1)
{
    std::vector<Item> children;
    for (auto& [field, label] : boxes)
        children.push_back(check(field, t, label));
    // Callers that leave columns out get 1, and the list is moved because it is not used again
    // here.
    return group(caption, std::move(children), columns);
}

// Each field name ends in its item's two-digit number, from V030801 for 01 to V030825 for 25.
// Without 07 and 17 that leaves 23 boxes, laid out in three columns.
Item item08()
{
    // Listed column by column; the items 07 and 17 have no box.
    return checks("8 - ALGUMAS INSTALAÇÕES E SERVIÇOS",
                  {
                      {"V030801", "01 - Médico 24 Hs"},
                      {"V030802", "02 - Banco de Leite"},
                      {"V030803", "03 - Banco de Sangue"},
                      {"V030804", "04 - Banco de Órgãos e Tecidos"},
                      {"V030805", "05 - Realiza Exames"},
                      {"V030806", "06 - Coleta para Exames"},
                      {"V030808", "08 - Transporte de Pacientes"},
                      {"V030809", "09 - Saúde Mental"},
                      {"V030810", "10 - Hospital Dia"},
                      {"V030811", "11 - Emergência (Risco de Vida)"},
                      {"V030812", "12 - Médico Intermitente"},
                      {"V030813", "13 - Visita Domiciliar"},
                      {"V030814", "14 - Vigilância Sanitária"},
                      {"V030815", "15 - Imunização"},
                      {"V030816", "16 - Atendimento Ambulatorial"},
                      {"V030818", "18 - Práticas Terapêuticas Complementares"},
                      {"V030819", "19 - Profissional de Saúde"},
                      {"V030820", "20 - Pronto-Atendimento/Urgência"},
                      {"V030821", "21 - Programa de Saúde da Família"},
                      {"V030822", "22 - Comissão de Controle de Infecção Hospitalar"},
                      {"V030823", "23 - Gerência de Risco"},
                      {"V030824", "24 - Cadeira de Rodas para Pacientes"},
                      {"V030825", "25 - Sanitário para Pacientes"},
                  },
                  3);
}

// Starts from a plain group of four check boxes and adds the operator count afterwards, because
// checks can make nothing but check boxes.
Item item09()
{
    Item g = checks("9 - PRESTA SERVIÇOS A:", {
                                                  {"V030901", "01 - Plano Próprio"},
                                                  {"V030902", "02 - Plano de Terceiros"},
                                                  {"V030903", "03 - Particular"},
                                                  {"V030904", "04 - SUS"},
                                              });
    Item operators = panel("Número de Operadoras",
                           {edit("V0309OPE", t, 3), text("(Somente para item 02)", TextRole::Note)});
    // Repeats the label of V030902 and has to stay equal to it, or the panel no longer names that
    // box.
    operators.beside = "02 - Plano de Terceiros";
    // The boxes 01 to 04 sit at indexes 0 to 3, so begin() + 2 puts the panel between 02 and 03:
    // 01, 02, panel, 03, 04. The offset needs at least two boxes in the list, and it has to change
    // if a box is added before 02.
    g.children.insert(g.children.begin() + 2, operators);
    return g;
}

} // namespace

// Items that need a property set or a loop to fill them are prepared as locals first, since the
// form's list takes copies and would not see later changes.
Form block03()
{
    Item nature = edit("V034NAT", t, 40);
    // Names one option of the V034 radio group, not the group's caption, so the free-text box goes
    // with option 11.
    nature.beside = "11 - Outras (Especifique ao lado)";

    std::vector<Item> specialties;
    // Gives ten boxes, V036A to V036J. The letter is appended to a std::string because adding a
    // char to a literal would move the pointer instead of joining text.
    for (char c = 'A'; c <= 'J'; ++c)
        specialties.push_back(edit(std::string("V036") + c, t, 3));
    // The button is the eleventh child after the ten boxes, which equals the 11 columns given to
    // the group below; another box would go past that count.
    specialties.push_back(button("Ver Tipos", "btnTipo"));

    Item manager = radio("V0310", t, "10 - GERENTE DO PLANO PRÓPRIO (somente para item 01 do quesito 9)",
                         {{"01 - O Estabelecimento", "1"},
                          {"02 - A Operadora do Plano de Saúde", "2"},
                          {"03 - Instituição Fechada de Previdência ou Auto-Gestão", "3"}},
                         2);
    // Enabled by ticking "01 - Plano Próprio".
    manager.disabled = true;

    // Question 7 uses two fields: V037 for the shifts and V037A for the weekend. The weekend codes
    // are the numbers in the labels, "10", "20" and "30", not 1 to 3.
    Item weekend = radio("V037A", t, "2 - FINAL DE SEMANA",
                         {{"10 - Sábados e Domingos", "10"},
                          {"20 - Sábados ou Domingos", "20"},
                          {"30 - Não funciona regularmente nos finais de semana", "30"}});

    // The two years stand right of the condition they date.
    Item startYear = panel("Ano/Início/Atividade", {edit("V031ANOATIV", t, 4)});
    startYear.beside = "1 - CONDIÇÃO DE FUNCIONAMENTO";
    Item stateYear = panel("Ano/Início/Situação Atual", {edit("V031ANOSIT", t, 4)});
    // Both year panels name the same neighbour, so their order in the form's list, start year
    // first, is what separates them.
    stateYear.beside = "1 - CONDIÇÃO DE FUNCIONAMENTO";

    Item connected = radio("V031702", t, "02 - Computador(es) Conectado(s)  à Internet", yesNo());

    // The list follows the order of the questions. Codes are text: V031 drops the leading zero, so
    // "01" becomes "1", while V034 also has letters, with "02 a" as "2A" and "05 c" as "5C", so it
    // cannot be read as a number. The local specialties is moved from here and must not be read
    // afterwards. The designators in Handling have to keep the order in which its members are
    // declared, as C++20 requires.
    return Form{
        "TFrmBloco03",
        "03",
        "BLOCO 03 - CARACTERIZAÇÃO DO ESTABELECIMENTO",
        "",
        {{"Dtstbl0104", store::TableId::T0104}},
        {
            radio("V031", t, "1 - CONDIÇÃO DE FUNCIONAMENTO",
                  {{"01 - Em Atividade", "1"},
                   {"02 - Em Atividade Parcial", "2"},
                   {"03 - Desativado", "3"},
                   {"04 - Extinto", "4"}}),
            startYear,
            stateYear,
            radio("V032", t, "2 - ESFERA ADMINISTRATIVA",
                  {{"01 - Público Federal", "1"},
                   {"02 - Público Estadual", "2"},
                   {"03 - Público Municipal", "3"},
                   {"04 - Privado com Fins Lucrativos", "4"},
                   {"05 - Privado sem Fins Lucrativos", "5"}},
                  2),
            radio("V033", t, "3 - ATENDIMENTO", {{"01 - Com Internação", "1"}, {"02 - Sem Internação", "2"}}, 3),
            radio("V034", t, "4 - NATUREZA JURÍDICA",
                  {{"01 -    Adm. Diret Saúde (MS, SES, SMS)", "1"},
                   {"02 a - Adm. Diret Educação (MEC, SEE, SME)", "2A"},
                   {"02 b - Adm. Diret outros órgãos (M.MAR.,M.EX.,M.AER., etc.)", "2B"},
                   {"03 - Fundação", "3"},
                   {"04 - Autarquia", "4"},
                   {"05 a - Empresa Pública", "5A"},
                   {"05 b - Empresário Individual", "5B"},
                   {"05 c - Sociedade (Exclusive Econ. Mista)", "5C"},
                   {"06 - Organização Social de Interesse Público", "6"},
                   {"07 - Sociedade de Economia Mista", "7"},
                   {"08 - Cooperativa", "8"},
                   {"09 - Sindicato ou Associção Profissional", "9"},
                   {"10 - Outras Associações", "10"},
                   {"11 - Outras (Especifique ao lado)", "11"},
                   {"12 - Serviço Social Autônomo (SESI, SESC, ETC.)", "12"}},
                  2),
            nature,
            radio("V035", t, "5 - CATEGORIA",
                  {{"01 - Geral", "1"}, {"02 - Com Especialidades", "2"}, {"03 - Especializado", "3"}}, 3),
            group("6 - TIPOS DE ESPECIALIDADES", std::move(specialties), 11),
            group("07 - FUNCIONAMENTO",
                  {radio("V037", t, "1. TURNOS",
                         {{"01 - Um Turno", "1"},
                          {"02 - Dois Turnos", "2"},
                          {"03 - Três Turnos", "3"},
                          {"04 - 24 Horas", "4"},
                          {"05 - Intermitente", "5"}},
                         2),
                   weekend},
                  2),
            item08(),
            item09(),
            manager,
            checks("11 - COLETA SELETIVA DE RESÍDUOS", {
                                                           {"V031101", "01 - Perfurocortante"},
                                                           {"V031103", "03 - Rejeitos Radioativos"},
                                                           {"V031104", "04 - Químicos"},
                                                           {"V031105", "05 - Potencialmente Infectantes"},
                                                           {"V031106", "06 - Nenhuma"},
                                                       }),
            radio("V0312", t, "12 - SERVIÇO DE DOCUMENTAÇÃO",
                  {{"01 - Prontuário Único", "1"},
                   {"02 - Prontuário p/Serviço/Clínica", "2"},
                   {"03 - Ficha de Atendimento", "3"},
                   {"04 - Nenhum", "4"}},
                  2),
            checks("13 - VIGILÂNCIA EPIDEMIOLÓGICA", {
                                                        {"V031301", "01 - Notificação de Doenças"},
                                                        {"V031302", "02 - Investigações Epidemiológicas"},
                                                        {"V031303", "03 - Controle de Zoonoses e Vetores"},
                                                        {"V031304", "04 - Nenhuma"},
                                                    }),
            group("14 - TIPO DE PRÉDIO / VEÍCULO",
                  {radio("V0314", t, "",
                         {{"01 - Edificada Específica", "1"},
                          {"02 - Edificada Adaptada", "2"},
                          {"03 - Móvel Terrestre", "3"},
                          {"04 - Móvel Aérea", "4"},
                          {"05 - Móvel Fluvial", "5"}},
                         2),
                   group("Área Construída (m2)",
                         {edit("V0314AREA", t, 6), text("(Somente para os itens 01 e 02)", TextRole::Note)})},
                  2),
            checks("15 - SERVIÇOS DE DISPENSAÇÃO DE MEDICAMENTOS", {
                                                                      {"V031501", "01 - Industrializados (Alopatia)"},
                                                                      {"V031502", "02 - Manipulados (Alopatia)"},
                                                                      {"V031503", "03 - Homeopáticos"},
                                                                      {"V031504", "04 - Fitoterápicos"},
                                                                      {"V031505", "05 - Nenhum"},
                                                                  }),
            checks("16 - Acessibilidade a Pacientes Portadores de Deficiências Físicas",
                   {
                       {"V031601", "01 - Rampa de Acesso ao Interior"},
                       {"V031602", "02 - Interior Adequado p/ Locomoção"},
                       {"V031603", "03 - Sanitário Adequado p/ Deficiente"},
                   }),
            group("17 - Computadores no Estabelecimento",
                  {radio("V031701", t, "01 - Existência de Computador(es)", yesNo()), connected}, 2),
            radio("V0318", t, "18 - Atividades de Ensino", yesNo()),
            radio("V0319", t, "19 - Atividades de Pesquisa", yesNo()),
        },
        Handling{.formTypes = "HDS", .markedTables = {store::TableId::T0104}, .adjusted = true, .closeOrder = 2},
    };
}

} // namespace orv::catalogue::blocks
// clang-format on
