// Rule set CriticaD, rules 90 to 139: staff totals of blocks 13 and 14
// (two sums that must agree) and the equipment line tests of blocks 17 to 24
// (the lines of each block are in diagnosis_predicates.cpp). Each rule takes
// one progress step.
#include "check/rule.h"

#include <vector>

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::check::diagnosis {

std::vector<Rule> totalsRules()
{
    return {
        {90, "Bloco13 Erro: 257A - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13001,V13002,V13003) <> sum(V13004,V13005,V13006)"},
        {91, "Bloco13 Erro: 257B - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13007,V13008,V13009) <> sum(V13010,V13011,V13012)"},
        {92, "Bloco13 Erro: 257C - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13013,V13014,V13015) <> sum(V13016,V13017,V13018)"},
        {93, "Bloco13 Erro: 257D - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13031,V13032,V13033) <> sum(V13034,V13035,V13036)"},
        {94, "Bloco13 Erro: 257E - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13133,V13134,V13135) <> sum(V13136,V13137,V13138)"},
        {95, "Bloco13 Erro: 257F - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13127,V13128,V13129) <> sum(V13130,V13131,V13132)"},
        {96, "Bloco13 Erro: 257G - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13037,V13038,V13039) <> sum(V13040,V13041,V13042)"},
        {97, "Bloco13 Erro: 257H - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13043,V13044,V13045) <> sum(V13046,V13047,V13048)"},
        {98, "Bloco13 Erro: 257I - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13061,V13062,V13063) <> sum(V13064,V13065,V13066)"},
        {99, "Bloco13 Erro: 257J - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13067,V13068,V13069) <> sum(V13070,V13071,V13072)"},
        {100, "Bloco13 Erro: 257K - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13121,V13122,V13123) <> sum(V13124,V13125,V13126)"},
        {101, "Bloco13 Erro: 257L - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13079,V13080,V13081) <> sum(V13082,V13083,V13084)"},
        {102, "Bloco13 Erro: 257M - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13091,V13092,V13093) <> sum(V13094,V13095,V13096)"},
        {103, "Bloco13 Erro: 257N - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13109,V13110,V13111) <> sum(V13112,V13113,V13114)"},
        {104, "Bloco13 Erro: 257O - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.",
         "sum(V13115,V13116,V13117) <> sum(V13118,V13119,V13120)"},
        {105, "Bloco14 Erro: 258A - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1401,V1402) <> sum(V1403,V1404,V1405)"},
        {106, "Bloco14 Erro: 258B - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1421B,V1422B) <> sum(V1423B,V1424B,V1425B)"},
        {107, "Bloco14 Erro: 258C - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1411,V1412) <> sum(V1413,V1414,V1415)"},
        {108, "Bloco14 Erro: 258D - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1421A,V1422A) <> sum(V1423A,V1424A,V1425A)"},
        {109, "Bloco14 Erro: 258E - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1431,V1432) <> sum(V1433,V1434,V1435)"},
        {110, "Bloco14 Erro: 258F - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1446,V1447) <> sum(V1448,V1449,V1450)"},
        {111, "Bloco14 Erro: 258G - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1451,V1452) <> sum(V1453,V1454,V1455)"},
        {112, "Bloco14 Erro: 258H - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1456,V1457) <> sum(V1458,V1459,V1460)"},
        {113, "Bloco14 Erro: 258I - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1461,V1462) <> sum(V1463,V1464,V1465)"},
        {114, "Bloco14 Erro: 258J - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1466,V1467) <> sum(V1468,V1469,V1470)"},
        {115, "Bloco14 Erro: 258K - Verificar os Totais de Pessoal de Saúde Nível Técnico/Auxiliar com Vínculo com o Estabelecimento com Escolaridade.",
         "sum(V1471,V1472) <> sum(V1473,V1474,V1475)"},
        // SUS over existing, block 17, lines 1 to 16
        {116, "Bloco17 Erro: 259 - O número de equipamentos de diagnóstico por imagem disponíveis ao SUS, não deve ser maior que os existentes.",
         "@SusOverExisting(17,1..16)"},
        // ages differ, block 17, lines 1 to 15
        {117, "Bloco17 Erro: 260 - O total de equipamentos de diagnóstico por imagem por tempo de fabricação, deve ser igual aos existentes.",
         "@AgesDiffer(17,1..15)"},
        // SUS over existing, block 19, lines 1 to 6
        {118, "Bloco19 Erro: 261 - O número de equipamentos por métodos óticos disponíveis ao SUS, não deve ser maior que os existentes.",
         "@SusOverExisting(19,1..6)"},
        // SUS over existing, block 20, lines 1 and 2
        {119, "Bloco20 Erro: 262 - O número de equipamentos por métodos gráficos disponíveis ao SUS, não deve ser maior que os existentes.",
         "@SusOverExisting(20,1,2)"},
        // ages differ, block 21, lines 1 to 3
        {120, "Bloco21 Erro: 263 - O total de equipamentos para terapia por radiação por tempo de fabricação, deve ser igual aos existentes.",
         "@AgesDiffer(21,1..3)"},
        // SUS over existing, block 21, lines 1 to 4
        {121, "Bloco21 Erro: 264 - O número de equipamentos para terapia por radiação disponíveis ao SUS, não deve ser maior que os existentes.",
         "@SusOverExisting(21,1..4)"},
        // ages differ, block 24, lines 8, 10 and 11
        {122, "Bloco24 Erro: 265 - O total de outros equipamentos por tempo de fabricação, deve ser igual aos existentes.",
         "@AgesDiffer(24,8,10,11)"},
        // SUS over existing, block 24, every line except line 5
        {123, "Bloco24 Erro: 266 - O número de outros equipamentos disponíveis ao SUS, não deve ser maior que os existentes.",
         "@SusOverExisting(24,1..4,6..13)"},
        // SUS without existing, block 19, lines 1 to 6
        {124, "Bloco19 Erro: 275 - Verificar as informações de total de Equipamentos por Métodos Óticos.",
         "@SusWithoutExisting(19,1..6)"},
        // SUS without existing, block 20, lines 1 and 2
        {125, "Bloco20 Erro: 276 - Verificar as informações de total de Equipamentos por Métodos Gráficos.",
         "@SusWithoutExisting(20,1,2)"},
        // details without existing, block 21, lines 1 to 4, details S, A1, A2, A3
        {126, "Bloco21 Erro: 277 - Verificar o total de equipamentos de terapia por radiação.",
         "@DetailsWithoutExisting(21,1..4,S,A1,A2,A3)"},
        // SUS without existing, block 22, lines 1 to 8
        {127, "Bloco22 Erro: 279 - Verificar as informações de total dos Equipamentos para Manutenção da Vida.",
         "@SusWithoutExisting(22,1..8)"},
        // details without existing, block 22, lines 2, 7 and 8, details A1, A2, A3
        {128, "Bloco22 Erro: 280 - Verificar o total de equipamentos para manutenção da vida.",
         "@DetailsWithoutExisting(22,2,7,8,A1,A2,A3)"},
        // SUS without existing, block 24, lines 1 to 13
        {129, "Bloco24 Erro: 281 - Verificar as informações de total de Outros Equipamentos.",
         "@SusWithoutExisting(24,1..13)"},
        // details without existing, block 24, lines 8, 10, 11 and 12, details A1, A2, A3
        {130, "Bloco24 Erro: 282 - Verificar o total de equipamentos de outros equipamentos.",
         "@DetailsWithoutExisting(24,8,10,11,12,A1,A2,A3)"},
        // details without existing, block 17, lines 1 to 16, details S, A1, A2, A3
        {131, "Bloco17 Erro: 288 - O Verificar o total de equipamentos de imagem.",
         "@DetailsWithoutExisting(17,1..16,S,A1,A2,A3)"},
        // ages differ, block 22, lines 2 and 7
        {132, "Bloco22 Erro: 289 - A soma do total de equipamentos para manutenção da vida por tempo de fabricação, deve ser igual aos existentes.",
         "@AgesDiffer(22,2,7)"},
        // the same condition as rule 124; both messages are added together
        // SUS without existing, block 19, lines 1 to 6
        {133, "Bloco19 Erro: 355 - Informar equipamentos por métodos óticos existentes.",
         "@SusWithoutExisting(19,1..6)"},
        // the same condition as rule 125
        // SUS without existing, block 20, lines 1 and 2
        {134, "Bloco20 Erro: 356 - Informar equipamentos por métodos gráficos existentes.",
         "@SusWithoutExisting(20,1,2)"},
        // SUS without existing, block 21, lines 1 to 4
        {135, "Bloco21 Erro: 357 - Informar equipamentos para terapia por radiação existentes.",
         "@SusWithoutExisting(21,1..4)"},
        // SUS over existing, block 22, lines 1 to 8
        {136, "Bloco22 Erro: 358 - O número de equipamentos para manutenção da vida disponíveis ao SUS, não deve ser maior que os existentes.",
         "@SusOverExisting(22,1..8)"},
        // the same condition as rule 127
        // SUS without existing, block 22, lines 1 to 8
        {137, "Bloco22 Erro: 359 - Informar equipamentos para manutenção da vida existentes.",
         "@SusWithoutExisting(22,1..8)"},
        // SUS without existing, block 17, lines 1 to 16
        {138, "Bloco17 Erro: 360 -Verificar se existem equipamentos de diagnóstico por imagem.",
         "@SusWithoutExisting(17,1..16)"},
        // the same condition as rule 129
        // SUS without existing, block 24, lines 1 to 13
        {139, "Bloco24 Erro: 361 - Informar outros equipamentos existentes.",
         "@SusWithoutExisting(24,1..13)"},    };
}

} // namespace orv::check::diagnosis
// clang-format on
