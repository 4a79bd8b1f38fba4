// Witnesses of the simplified form: for every rule, the answers that make it
// fire, read from its text in the catalogue, given on top of one
// questionnaire answered without fault, and the exact list the whole set
// then shows. A "Near" row restores the last field of the rule's list, so
// that a list cut short at its end shows up too.
#include "check/rule.h"
#include "testing/witness.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv::check {
namespace {

using testing::Witness;

// Generated tables: one row per entry.
// clang-format off

// The messages of the catalogue, by rule number.
const testing::Messages messages{
    {1, "Bloco03 Erro: 354 - Informe a condição de funcionamento do estabelecimento."},
    {2, "Bloco03 Erro: 301 - Falta informação em algum quesito dos blocos 03 e 04."},
    {3, "Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial."},
    {4, "Bloco03 Erro: 334 - Verificar a Esfera Administrativa pública comparada com a Natureza Jurídica do estabelecimento."},
    {5, "Bloco03 Erro: 335 - Verificar a Esfera Administrativa privada comparada com a Natureza Jurídica do estabelecimento."},
    {6, "Bloco05 Erro: 305 - Informar instalação física: consultório odontológico e número de consultórios utilizados, dias na semana, turnos de atendimento e número de consultas realizadas no último mês na Odontologia."},
    {7, "Bloco24 Erro: 307 - Informar outros equipamentos: equipamento odontológico ou equipamento móvel."},
    {8, "Bloco05 Erro: 313 - Informar consultório médico."},
    {9, "Bloco06 Erro: 314 - Informar número de consultórios utilizados por especialidades, dias na semana, turnos de funcionamento e número de consultas."},
    {10, "Bloco06 Erro: 315 - Informar número de consultórios utilizados por especialidades, dias na semana, turnos de funcionamento e número de consultas."},
    {11, "Bloco03 Erro: 323 - Informar código de especialidade: Imunização Básica ou Imunização Específica."},
    {12, "Bloco05 Erro: 336 - Verificar as informações do atendimento ambulatorial."},
    {13, "Bloco13 Erro: 337 - Informar Médico de Saúde da Família."},
    {14, "Bloco03 Erro: 358– Verificar informação de prestação de serviços."},
    {15, "Bloco03 Erro: 359 - Informar número de operadoras."},
    {16, "Bloco03 Erro: 360 - Informar gerente do plano próprio."},
    {17, "Bloco03 Erro: 361 - Comparar informações de prestação de serviços a com gerente do plano."},
    {18, "Bloco03 Erro: 362 – Verificar a existência de serviço de coleta seletiva de resíduos."},
    {19, "Bloco03 Erro: 363 – Verificar a existência de serviço de coleta seletiva de resíduos."},
    {20, "Bloco03 Erro: 364 – Verificar a existência de serviço de vigilância epidemiológica."},
    {21, "Bloco03 Erro: 365 – Verificar a existência de serviço de vigilância epidemiológica."},
    {22, "Bloco03 Erro: 366 - Verificar a consistência das informações sobre o serviço de dispensação de medicamentos."},
    {23, "Bloco06 Erro: 325A - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades."},
    {24, "Bloco06 Erro: 325B - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades."},
    {25, "Bloco06 Erro: 325C - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades."},
    {26, "Bloco06 Erro: 331A - Verificar número de consultas no último mês Particular, SUS e Convênios com Total."},
    {27, "Bloco06 Erro: 331B - Verificar número de consultas no último mês Particular, SUS e Convênios com Total."},
    {28, "Bloco06 Erro: 331C - Verificar número de consultas no último mês Particular, SUS e Convênios com Total."},
    {29, "Bloco06 Erro: 332 - Verificar número de consultas no último mês Particular, SUS e Convênios com Total."},
    {30, "Bloco05 Erro: 343 - Informar consultório odontológico."},
    {31, "Bloco06 Erro: 344A - Verificar as informações do bloco 06."},
    {32, "Bloco06 Erro: 344B - Verificar as informações do bloco 06."},
    {33, "Bloco06 Erro: 344C - Verificar as informações do bloco 06."},
    {34, "Bloco05 Erro: 348 - Informar Instalação Física do Atendimento Ambulatorial."},
    {35, "Bloco05 Erro: 349 - Verificar a coerência das informações do Atendimento com as informadas em Instalações Físicas do Atendimento Ambulatorial."},
    {36, "Bloco05 Erro: 351 - Informar atendimento ambulatorial Particular."},
    {37, "Bloco05 Erro: 352 - Informar atendimento ambulatorial SUS."},
    {38, "Bloco05 Erro: 353 - Informar atendimento ambulatorial Convênios."},
    {39, "Bloco13 Erro: 326A - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho."},
    {40, "Bloco13 Erro: 326B - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho."},
    {41, "Bloco13 Erro: 326C - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho."},
    {42, "Bloco13 Erro: 326D - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho."},
    {43, "Bloco13 Erro: 326E - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho."},
    {44, "Bloco13 Erro: 326F - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho."},
    {45, "Bloco14 Erro: 327A - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {46, "Bloco14 Erro: 327B - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {47, "Bloco14 Erro: 327C - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {48, "Bloco14 Erro: 327D - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {49, "Bloco14 Erro: 327E - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {50, "Bloco14 Erro: 327F - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {51, "Bloco14 Erro: 327G - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {52, "Bloco14 Erro: 327H - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {53, "Bloco14 Erro: 327I - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {54, "Bloco14 Erro: 327J - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {55, "Bloco14 Erro: 327K - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade."},
    {56, "Bloco24 Erro: 328A - Verificar o total de equipamentos do bloco 24 (Outros Equipamentos)."},
    {57, "Bloco24 Erro: 328A - Verificar o total de equipamentos do bloco 24 (Outros Equipamentos)."},
    {58, "Bloco24 Erro: 329A - O número de outros equipamentos disponíveis ao SUS, não deve ser maior que os existentes."},
    {59, "Bloco24 Erro: 329B - O número de outros equipamentos disponíveis ao SUS, não deve ser maior que os existentes."},
    {60, "Bloco24 Erro: 330A - O total de outros equipamentos por tempo de fabricação, deve ser igual aos existentes."},
    {61, "Bloco24 Erro: 330B - O total de outros equipamentos por tempo de fabricação, deve ser igual aos existentes."},
};

// Every answer given, none in conflict with another.
const testing::Answers baseline{
    {"CON_AMB", "T"}, {"PAR_AMB", "T"}, {"SUS_AMB", "T"}, {"V012", "1"}, {"V030801", "T"}, {"V030802", "T"},
    {"V030803", "T"}, {"V030804", "T"}, {"V030805", "T"}, {"V030806", "T"}, {"V030807", "T"},
    {"V030808", "T"}, {"V030809", "T"}, {"V030810", "T"}, {"V030811", "T"}, {"V030812", "T"},
    {"V030813", "T"}, {"V030814", "T"}, {"V030815", "T"}, {"V030816", "T"}, {"V030817", "T"},
    {"V030818", "T"}, {"V030819", "T"}, {"V030820", "T"}, {"V030821", "T"}, {"V030822", "T"},
    {"V030823", "T"}, {"V030824", "T"}, {"V030825", "T"}, {"V030901", "T"}, {"V030902", "T"},
    {"V030903", "T"}, {"V030904", "T"}, {"V0309OPE", "2"}, {"V031", "1"}, {"V0310", "1"}, {"V031101", "T"},
    {"V031102", "T"}, {"V031103", "T"}, {"V031104", "T"}, {"V031105", "T"}, {"V031106", "F"}, {"V0312", "1"},
    {"V031301", "T"}, {"V031302", "T"}, {"V031303", "T"}, {"V031304", "F"}, {"V0314", "1"}, {"V031501", "T"},
    {"V031502", "T"}, {"V031503", "T"}, {"V031504", "T"}, {"V031505", "F"}, {"V031701", "1"},
    {"V031702", "1"}, {"V032", "1"}, {"V034", "1"}, {"V036A", "301"}, {"V036B", "306"}, {"V036C", "307"},
    {"V036D", "312"}, {"V036E", "313"}, {"V037", "1"}, {"V037A", "1"}, {"V041", "POSTO CENTRAL"},
    {"V0502", "1"}, {"V0503", "1"}, {"V0504", "1"}, {"V0505", "1"}, {"V0506", "1"}, {"V0507", "1"},
    {"V0508", "1"}, {"V0509", "1"}, {"V0510", "1"}, {"V060101", "1"}, {"V060102", "1"}, {"V060103", "1"},
    {"V060104", "1"}, {"V060105", "1"}, {"V060106", "1"}, {"V060107", "1"}, {"V060108", "1"},
    {"V060201", "1"}, {"V060202", "1"}, {"V060203", "1"}, {"V060204", "1"}, {"V060205", "1"},
    {"V060206", "1"}, {"V060207", "1"}, {"V060208", "1"}, {"V060301", "1"}, {"V060302", "1"},
    {"V060303", "1"}, {"V060304", "1"}, {"V060305", "1"}, {"V060306", "1"}, {"V060307", "1"},
    {"V060308", "1"}, {"V060401", "1"}, {"V060402", "1"}, {"V060403", "1"}, {"V060404", "3"},
    {"V060405", "1"}, {"V060406", "1"}, {"V060407", "1"}, {"V060408", "3"}, {"V060409", "1"},
    {"V060410", "1"}, {"V060411", "1"}, {"V060412", "3"}, {"V060413", "1"}, {"V060414", "1"},
    {"V060415", "1"}, {"V060416", "3"}, {"V060417", "1"}, {"V060418", "1"}, {"V060419", "1"},
    {"V060420", "3"}, {"V060421", "1"}, {"V060422", "1"}, {"V060423", "1"}, {"V060424", "3"},
    {"V060425", "1"}, {"V060426", "1"}, {"V060427", "1"}, {"V060428", "3"}, {"V060429", "1"},
    {"V060430", "1"}, {"V060431", "1"}, {"V060432", "3"}, {"V060501", "1"}, {"V060502", "1"},
    {"V060503", "1"}, {"V060504", "3"}, {"V13025", "1"}, {"V13026", "1"}, {"V13027", "1"}, {"V13028", "1"},
    {"V13029", "1"}, {"V13030", "1"}, {"V13031", "1"}, {"V13032", "1"}, {"V13033", "1"}, {"V13034", "1"},
    {"V13035", "1"}, {"V13036", "1"}, {"V13037", "1"}, {"V13038", "1"}, {"V13039", "1"}, {"V13040", "1"},
    {"V13041", "1"}, {"V13042", "1"}, {"V13043", "1"}, {"V13044", "1"}, {"V13045", "1"}, {"V13046", "1"},
    {"V13047", "1"}, {"V13048", "1"}, {"V13049", "1"}, {"V13050", "1"}, {"V13051", "1"}, {"V13052", "1"},
    {"V13053", "1"}, {"V13054", "1"}, {"V13055", "1"}, {"V13056", "1"}, {"V13057", "1"}, {"V13058", "1"},
    {"V13059", "1"}, {"V13060", "1"}, {"V13061", "1"}, {"V13062", "1"}, {"V13063", "1"}, {"V13064", "1"},
    {"V13065", "1"}, {"V13066", "1"}, {"V13067", "1"}, {"V13068", "1"}, {"V13069", "1"}, {"V13070", "1"},
    {"V13071", "1"}, {"V13072", "1"}, {"V13073", "1"}, {"V13074", "1"}, {"V13075", "1"}, {"V13076", "1"},
    {"V13077", "1"}, {"V13078", "1"}, {"V13079", "1"}, {"V13080", "1"}, {"V13081", "1"}, {"V13082", "1"},
    {"V13083", "1"}, {"V13084", "1"}, {"V13085", "1"}, {"V13086", "1"}, {"V13087", "1"}, {"V13088", "1"},
    {"V13089", "1"}, {"V13090", "1"}, {"V13091", "1"}, {"V13092", "1"}, {"V13093", "1"}, {"V13094", "1"},
    {"V13095", "1"}, {"V13096", "1"}, {"V13097", "1"}, {"V13098", "1"}, {"V13099", "1"}, {"V13100", "1"},
    {"V13101", "1"}, {"V13102", "1"}, {"V13103", "1"}, {"V13104", "1"}, {"V13105", "1"}, {"V13106", "1"},
    {"V13107", "1"}, {"V13108", "1"}, {"V13109", "1"}, {"V13110", "1"}, {"V13111", "1"}, {"V13112", "1"},
    {"V13113", "1"}, {"V13114", "1"}, {"V13115", "1"}, {"V13116", "1"}, {"V13117", "1"}, {"V13118", "1"},
    {"V13119", "1"}, {"V13120", "1"}, {"V1401", "2"}, {"V1402", "1"}, {"V1403", "1"}, {"V1404", "1"},
    {"V1405", "1"}, {"V1406", "2"}, {"V1407", "1"}, {"V1408", "1"}, {"V1409", "1"}, {"V1410", "1"},
    {"V1411", "2"}, {"V1412", "1"}, {"V1413", "1"}, {"V1414", "1"}, {"V1415", "1"}, {"V1416", "2"},
    {"V1417", "1"}, {"V1418", "1"}, {"V1419", "1"}, {"V1420", "1"}, {"V1421A", "2"}, {"V1421B", "2"},
    {"V1422A", "1"}, {"V1422B", "1"}, {"V1423A", "1"}, {"V1423B", "1"}, {"V1424A", "1"}, {"V1424B", "1"},
    {"V1425A", "1"}, {"V1425B", "1"}, {"V1426", "2"}, {"V1427", "1"}, {"V1428", "1"}, {"V1429", "1"},
    {"V1430", "1"}, {"V1431", "2"}, {"V1432", "1"}, {"V1433", "1"}, {"V1434", "1"}, {"V1435", "1"},
    {"V1436", "2"}, {"V1437", "1"}, {"V1438", "1"}, {"V1439", "1"}, {"V1440", "1"}, {"V1441", "2"},
    {"V1442", "1"}, {"V1443", "1"}, {"V1444", "1"}, {"V1445", "1"}, {"V1471", "2"}, {"V1472", "1"},
    {"V1473", "1"}, {"V1474", "1"}, {"V1475", "1"}, {"V2422A", "3"}, {"V2422B", "3"}, {"V2423A", "1"},
    {"V2423B", "1"}, {"V2424A", "1"}, {"V2424B", "1"}, {"V2425A", "1"}, {"V2425B", "1"}, {"V2426A", "1"},
    {"V2426B", "1"},
};

// Rule, variant, the answers changed, the rules whose messages the list
// then holds (in the order the list shows them).
const std::vector<Witness> witnesses{
    {0, "", {}, {}},
    {0, "FlagsUnticked", {{"CON_AMB", "F"}, {"PAR_AMB", "F"}, {"SUS_AMB", "F"}}, {35, 36, 37, 38}},
    {0, "PartlyInActivity", {{"V031", "2"}}, {}},
    {0, "DeactivatedRunsNoRule", {{"V031", "3"}, {"V034", ""}, {"V041", ""}}, {}},
    {0, "ExtinctRunsNoRule", {{"V031", "4"}, {"V034", ""}, {"V041", ""}}, {}},
    {1, "", {{"V031", ""}}, {1}},
    {2, "", {{"V034", ""}}, {2, 4}},
    {2, "Or2", {{"V036A", ""}, {"V036B", ""}, {"V036C", ""}, {"V036D", ""}, {"V036E", ""}}, {2, 11}},
    {2, "Or3", {{"V037A", ""}}, {2}},
    {2, "Or4", {{"V030806", "F"}, {"V030808", "F"}, {"V030815", "F"}, {"V030816", "F"}, {"V030818", "F"}, {"V030819", "F"}, {"V030820", "F"}, {"V030821", "F"}, {"V030824", "F"}, {"V030825", "F"}}, {2, 12}},
    {2, "Or5", {{"V030901", "F"}, {"V030902", "F"}, {"V030903", "F"}, {"V030904", "F"}}, {2, 14, 17}},
    {2, "Or6", {{"V031101", "F"}, {"V031102", "F"}, {"V031103", "F"}, {"V031104", "F"}, {"V031105", "F"}}, {2}},
    {2, "Or7", {{"V0312", ""}}, {2}},
    {2, "Or8", {{"V031301", "F"}, {"V031302", "F"}, {"V031303", "F"}}, {2}},
    {2, "Or9", {{"V0314", ""}}, {2}},
    {2, "Or10", {{"V031501", "F"}, {"V031502", "F"}, {"V031503", "F"}, {"V031504", "F"}}, {2}},
    {2, "Or11", {{"V031701", ""}, {"V031702", ""}}, {2}},
    {2, "Or12", {{"V041", ""}}, {2}},
    {3, "", {{"V0502", ""}, {"V0503", ""}, {"V0504", ""}, {"V0505", ""}, {"V0506", ""}, {"V0507", ""}, {"V0508", ""}, {"V0509", ""}, {"V0510", ""}}, {3, 6, 8, 30, 34}},
    {3, "Near", {{"V0502", ""}, {"V0503", ""}, {"V0504", ""}, {"V0505", ""}, {"V0506", ""}, {"V0507", ""}, {"V0508", ""}, {"V0509", ""}}, {6, 8, 30}},
    {4, "", {{"V034", "5B"}}, {4}},
    {5, "", {{"V032", "4"}}, {5}},
    {6, "", {{"V060107", ""}}, {6, 32}},
    {7, "", {{"V2422A", ""}, {"V2422B", ""}}, {7, 56, 57, 60, 61}},
    {7, "Near", {{"V2422A", ""}}, {56, 60}},
    {8, "", {{"V0508", ""}}, {8}},
    {9, "", {{"V036C", ""}, {"V060101", ""}}, {9, 31}},
    {10, "", {{"V036B", ""}, {"V060101", ""}}, {10, 31}},
    {11, "", {{"V036D", ""}, {"V036E", ""}}, {11}},
    {11, "Near", {{"V036D", ""}}, {}},
    {12, "", {{"V030816", "F"}}, {12}},
    {13, "", {{"V13055", ""}, {"V13056", ""}, {"V13057", ""}}, {41, 13}},
    {13, "Near", {{"V13055", ""}, {"V13056", ""}}, {41}},
    {14, "", {{"V030902", "F"}}, {14}},
    {15, "", {{"V0309OPE", ""}}, {15}},
    {16, "", {{"V0310", "4"}}, {16}},
    {17, "", {{"V030901", "F"}}, {17}},
    {18, "", {{"V031106", "T"}}, {18, 19}},
    {19, "", {{"V031106", "T"}}, {18, 19}},
    {20, "", {{"V031304", "T"}}, {20, 21}},
    {21, "", {{"V031304", "T"}}, {20, 21}},
    {22, "", {{"V031505", "T"}}, {22}},
    {23, "", {{"V060301", ""}}, {23}},
    {24, "", {{"V060307", ""}}, {24}},
    {25, "", {{"V060308", ""}}, {25}},
    {26, "", {{"V060403", "2"}}, {26}},
    {27, "", {{"V060427", "2"}}, {27}},
    {28, "", {{"V060431", "2"}}, {28}},
    {29, "", {{"V060503", "2"}}, {29}},
    {30, "", {{"V0509", ""}}, {6, 30}},
    {31, "", {{"V060101", ""}}, {9, 10, 31}},
    {32, "", {{"V060107", ""}}, {6, 32}},
    {33, "", {{"V060108", ""}}, {33}},
    {34, "", {{"V0502", ""}, {"V0503", ""}, {"V0504", ""}, {"V0505", ""}, {"V0506", ""}, {"V0507", ""}, {"V0508", ""}, {"V0509", ""}, {"V0510", ""}}, {3, 6, 8, 30, 34}},
    {34, "Near", {{"V0502", ""}, {"V0503", ""}, {"V0504", ""}, {"V0505", ""}, {"V0506", ""}, {"V0507", ""}, {"V0508", ""}, {"V0509", ""}}, {6, 8, 30}},
    {35, "", {{"CON_AMB", "F"}, {"PAR_AMB", "F"}, {"SUS_AMB", "F"}}, {35, 36, 37, 38}},
    {36, "", {{"PAR_AMB", "F"}}, {36}},
    {37, "", {{"SUS_AMB", "F"}}, {37}},
    {38, "", {{"CON_AMB", "F"}}, {38}},
    {39, "", {{"V13030", "2"}}, {39}},
    {40, "", {{"V13036", "2"}}, {40}},
    {41, "", {{"V13060", "2"}}, {41}},
    {42, "", {{"V13072", "2"}}, {42}},
    {43, "", {{"V13114", "2"}}, {43}},
    {44, "", {{"V13120", "2"}}, {44}},
    {45, "", {{"V1405", "2"}}, {45}},
    {46, "", {{"V1425B", "2"}}, {46}},
    {47, "", {{"V1410", "2"}}, {47}},
    {48, "", {{"V1415", "2"}}, {48}},
    {49, "", {{"V1420", "2"}}, {49}},
    {50, "", {{"V1425A", "2"}}, {50}},
    {51, "", {{"V1430", "2"}}, {51}},
    {52, "", {{"V1435", "2"}}, {52}},
    {53, "", {{"V1440", "2"}}, {53}},
    {54, "", {{"V1445", "2"}}, {54}},
    {55, "", {{"V1475", "2"}}, {55}},
    {56, "", {{"V2422A", ""}}, {56, 60}},
    {57, "", {{"V2422B", ""}}, {57, 61}},
    {58, "", {{"V2423A", "4"}}, {58}},
    {58, "AtOne", {{"V2422A", "1"}, {"V2423A", "2"}}, {58, 60}},
    {59, "", {{"V2423B", "4"}}, {59}},
    {59, "AtOne", {{"V2422B", "1"}, {"V2423B", "2"}}, {59, 61}},
    {60, "", {{"V2426A", "2"}}, {60}},
    {61, "", {{"V2426B", "2"}}, {61}},
};

// clang-format on

class WitnessSimplified : public ::testing::TestWithParam<Witness> {};

// Each row lays its few changed answers over `baseline` and states the full list that results, so
// a rule that fires without being expected fails the row just as a missing one does. Row 26 is an
// example: the baseline has `V060401` to `V060403` at 1 each and `V060404` at 3. Raising `V060403`
// to 2 makes the parts 4 against a total of 3, and message 331A alone is expected. A change to
// `baseline` therefore reaches every row that does not override the answer.
TEST_P(WitnessSimplified, TheWholeSetGivesExactlyTheExpectedList)
{
    // The expected rule numbers stand for texts in `messages`, in the order of the sorted texts
    // and not of the numbers: row 13 has 41 before 13 because 326C sorts ahead of 337. Rules 56
    // and 57 share one text, so 328A by itself does not say which of them fired. Their rows differ
    // by the companion message, 330A for a blank `V2422A` and 330B for a blank `V2422B`. Keep
    // those companions when editing the rows.
    testing::expectWitness(criticaS(), baseline, messages, GetParam());
}

// Each row becomes a test of its own, so a failure points at one rule and one variant. GoogleTest
// wants parameter names that are unique within the suite and made of letters, digits and
// underscores, so a further row for a rule needs a variant of its own in that form, as `Or2` to
// `Or12` are for rule 2. Some rows repeat the same answers, such as 3 and 34 or 18 and 19, because
// rules that fire together still have a row each. Rows numbered 0 belong to no single rule.
INSTANTIATE_TEST_SUITE_P(Rules, WitnessSimplified, ::testing::ValuesIn(witnesses), testing::witnessName);

// This looks at the table as a whole, which no single row can do: a rule without a row would
// otherwise go unnoticed, since each parameterised test sees only its own entry. As the table
// stands, each rule from 1 to 61 has a row of its own number whose expected list contains it, and
// the first row, with no answer changed, expects an empty list. A rule added to `criticaS()` needs
// an entry in `messages` and a row here that shows it firing.
TEST(WitnessSimplifiedTable, EveryRuleIsSeenFiringAndSilent)
{
    // Neither `baseline` nor `messages` is passed, so this check leans on the rule numbers written
    // in the rows. Whether those numbers are what a run really yields is settled by the
    // parameterised test above, and the two are only meaningful together. The "Near" rows show
    // silence close to the edge: with `V2422A` blank but `V2422B` still 3, rule 7 drops out and 56
    // and 60 remain, whereas blanking both brings 7 back.
    testing::expectEveryRuleFiresAndIsSilent(criticaS(), witnesses);
}

// Over real files, where the table each answer is read from matters.
TEST(WitnessSimplifiedTable, RoutedRowsGiveTheSameListOverRealTables)
{
    // The answers carry bare field names, with no table in front, so over real files the table has
    // to be found from the name. `V012`, for one, exists in both `T_CAD` and `T_0104`, and
    // `PAR_AMB` lives in `T_0511`. The baseline, the messages and the rows are the same objects
    // the parameterised test uses, so a row that passes there and fails here points at storing or
    // reading the answers and not at the rule text. A corrected expectation needs to be made only
    // once, in `witnesses`.
    testing::expectRoutedRowsOverTables(criticaS(), baseline, messages, witnesses);
}

} // namespace
} // namespace orv::check
