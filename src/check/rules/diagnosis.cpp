// Rule set CriticaD, diagnosis and therapy support form: rules 1 to 89
// (characteristics, services per specialty, the units of block 09 and the
// equipment that offered services need). Rules 90 to 139, the staff and
// equipment totals, are in diagnosis_totals.cpp and run directly after 89;
// the named predicates of the rules stated in prose in
// diagnosis_predicates.cpp. One progress step per rule, except that rules 8
// and 9 share one: 138 steps in all.
#include "check/rule.h"

#include <vector>

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::check {

namespace diagnosis {
// Declared by hand, so the compiler cannot compare this signature with the definition: a changed
// name or parameter list fails at link time, while a changed return type may link and then
// misbehave. Both declarations stand in a named namespace because one placed in the unnamed
// namespace below would refer to a function local to this file, and the link would fail. The
// vector comes back by value and belongs to the caller, but the message and condition of each row
// are views, so they must refer to text that lasts as long as the program, such as literals.
std::vector<Rule> totalsRules();         // rows 90 to 139
// Has to supply an entry for each name that a condition calls with @; the rows below use
// CodesInRange, RepeatedCodes, FirstBlankSecondFilled and SecondOverFirst. One entry can serve
// several rows because the parameters travel in the call: rule 6 passes V036A..V036J, 200, 223, <>
// and 1, and rule 7 the same fields and limits with < and 2. Of these five arguments only the
// first looks like a field name, so it alone counts as fields when an entry has no field function.
// Text is the only link between entry and condition, so a renamed entry needs its conditions
// changed too.
std::vector<Predicate> predicates();
} // namespace diagnosis

namespace {

// Some rows check one relation from both sides and have to be changed together. Rules 46 to 48
// start from a dialysis flag and ask for the service, rules 83 to 85 start from the service and
// ask for the flag: with SUS_DIA = 'T' and V1264 blank rule 47 is raised, with V1264 filled and
// SUS_DIA = 'F' rule 83. Both cannot hold at once, since one needs V1264 blank and the other
// filled. Rules 61 to 63 and 86 to 88 do the same for the UTI flags with V1208, V1207 and V1209. A
// field renamed on one side only would break the match.
std::vector<Rule> allRules()
{
    // Values are compared as text and blank is a value of its own. Rule 13 with V036C = '203' and
    // V1210..V1212 blank is raised, because blank is not among '1' to '4'; V1210 = '3' settles it.
    // That same '3' does not trigger rule 64, which asks for equipment V2001 only on '1' or '2',
    // and only when V012 is '1' or '2'. A flag must really read 'T' or 'F': a blank PAR_DIA keeps
    // rule 45 from being raised and does not satisfy the first part of rule 42 either.
    std::vector<Rule> rules{
        {1, "Bloco03 Erro: 200 - Informe a condição de funcionamento do estabelecimento.",
         "V031 = ''"},
        {2, "Bloco03 Erro: 201 - Falta informação em algum quesito dos blocos 03 e 04.",
         "V031 in {'1','2'} and (any[V032,V034,V035] = '' or all[V036A..V036J] = '' or any[V037,V037A] = '' or all[V030801..V030806,V030808..V030810,V030815,V030818..V030820,V030824,V030825] = 'F' or all[V030901..V030904] = 'F' or all[V031101,V031103..V031106] = 'F' or V0312 = '' or V0314 = '' or all[V031701,V031702] = '' or V041 = '')"},
        {3, "Bloco12 Erro: 202 - Informar Serviços por especialidades.",
         "V031 in {'1','2'} and all[V1201..V1251,V1252A,V1253A,V1254A,V1252B,V1253B,V1254B,V1255..V1299,V12100..V12111] = ''"},
        {4, "Bloco03 Erro: 283 - Verificar a Esfera Administrativa pública comparada com a Natureza Jurídica do estabelecimento",
         "V032 in {'1','2','3'} and V034 notin {'1','2A','2B','3','4','5A','11'}"},
        {5, "Bloco03 Erro: 284 - Verificar a Esfera Administrativa privada comparada com a Natureza Jurídica do Estabelecimento",
         "V032 in {'4','5'} and V034 notin {'3','5B','5C','6','7','8','9','10','11','12'}"},
        // V035 = '3' and the number of fields among V036A..V036J whose num() lies from 200 to 223 is not 1
        {6, "Bloco03 Erro: 203 - Só deve haver informação de um código para estabelecimento especializado",
         "V035 = '3' and @CodesInRange(V036A..V036J,200,223,<>,1)"},
        // V035 = '2' and the number of fields among V036A..V036J whose num() lies from 200 to 223 is less than 2
        {7, "Bloco03 Erro: 204 - Verificar a categoria do estabelecimento",
         "V035 = '2' and @CodesInRange(V036A..V036J,200,223,<,2)"},
        // two fields of V036A..V036J hold the same text and the first of them is filled (all 45 pairs are compared); the message is added once
        {8, "Bloco03 Erro: 205 - Não deve haver informação de códigos repetidos",
         "@RepeatedCodes(V036A..V036J)", 0}, // shares the step of rule 9
        {9, "Bloco12 Erro: 206 - Informar serviço nas especialidades de análises clínicas.",
         "any[V036A..V036J] = '200' and all[V1276..V1299] notin {'1','2','3','4'}"},
        {10, "Bloco12 Erro: 208 - Informar serviço de anatomia patológica/citologia.",
         "any[V036A..V036J] = '201' and all[V1201..V1203] notin {'1','2','3','4'}"},
        {11, "Bloco12 Erro: 210 - Informar serviço de atenção psicossocial",
         "any[V036A..V036J] = '202' and all[V1204..V1206] notin {'1','2','3','4'}"},
        {12, "Bloco13 Erro: 211 - informar pessoal nível superior: assistente social ou psicólogo ou outras especialidades médicas ou outros.",
         "any[V036A..V036J] = '202' and V012 in {'1','2'} and all[V13007..V13009,V13079..V13081,V13109..V13111,V13115..V13117] = ''"},
        {13, "Bloco12 Erro: 212 - Informar serviço de eletrocardiografia",
         "any[V036A..V036J] = '203' and all[V1210..V1212] notin {'1','2','3','4'}"},
        {14, "Bloco12 Erro: 214 - Informar serviço de eletroencefalografia",
         "any[V036A..V036J] = '204' and all[V1213..V1215] notin {'1','2','3','4'}"},
        {15, "Bloco12 Erro: 216 - Informar serviço de endoscopia ",
         "any[V036A..V036J] = '205' and all[V1216..V1224] notin {'1','2','3','4'}"},
        {16, "Bloco12 Erro: 219 - Informar serviço de fisioterapia/reabilitação",
         "any[V036A..V036J] = '206' and all[V1225..V1227] notin {'1','2','3','4'}"},
        {17, "Bloco12 Erro: 221 - Informar serviço de fonoaudiologia",
         "any[V036A..V036J] = '207' and all[V1228..V1230] notin {'1','2','3','4'}"},
        {18, "Bloco12 Erro: 223 - Informar serviço de hemodinâmica",
         "any[V036A..V036J] = '208' and all[V1231..V1233] notin {'1','2','3','4'}"},
        {19, "Bloco12 Erro: 225 - Informar serviço de hemoterapia",
         "any[V036A..V036J] = '209' and all[V1234..V1236] notin {'1','2','3','4'}"},
        {20, "Bloco12 Erro: 227 - Informar serviço de medicina nuclear (cintilografia ou radioimunoensaio)",
         "any[V036A..V036J] = '210' and all[V1243..V1248] notin {'1','2','3','4'}"},
        {21, "Bloco12 Erro: 230 - Informar serviço de quimioterapia",
         "any[V036A..V036J] = '211' and all[V1249..V1251] notin {'1','2','3','4'}"},
        {22, "Bloco12 Erro: 232 - informar serviços de radiologia médica ou odontológica",
         "any[V036A..V036J] = '212' and all[V1252A,V1253A,V1254A,V1252B,V1253B,V1254B] notin {'1','2','3','4'}"},
        {23, "Bloco13 Erro: 233 - Informar pessoal de saúde nível superior: radiologista ou outras especialidades médicas, ou nível técnico/auxiliar: radiologia médica.",
         "any[V036A..V036J] = '212' and V012 in {'1','2'} and all[V13091..V13093,V13109..V13111,V1451,V1452] = ''"},
        {24, "Bloco12 Erro: 235 - Informar serviço de radioterapia",
         "any[V036A..V036J] = '213' and all[V1255..V1257] notin {'1','2','3','4'}"},
        {25, "Bloco13 Erro: 236 - Informar pessoal de saúde nível superior: Anestesista, Radiologista ou outras especialidades médicas.",
         "any[V036A..V036J] = '213' and V012 in {'1','2'} and all[V13091..V13093,V13109..V13111] = ''"},
        {26, "Bloco12 Erro: 238 - Informar serviço de ressonância magnética",
         "any[V036A..V036J] = '214' and all[V1258..V1260] notin {'1','2','3','4'}"},
        {27, "Bloco12 Erro: 241 - Informar serviço de terapia renal substitutiva",
         "any[V036A..V036J] = '215' and all[V1264..V1266] notin {'1','2','3','4'}"},
        {28, "Bloco12 Erro: 244 - Informar serviço de tomografia computadorizada",
         "any[V036A..V036J] = '216' and all[V1267..V1269] notin {'1','2','3','4'}"},
        {29, "Bloco12 Erro: 247 - Informar serviço de ultrassonografia.",
         "any[V036A..V036J] = '217' and all[V1270..V1272] notin {'1','2','3','4'}"},
        {30, "Bloco12 Erro: 369 - Se existe o Tipo de Especialidade Densitometria Óssea então registre a Oferta de Serviço em Outras Especialidades.",
         "any[V036A..V036J] = '219' and all[V12109..V12111] notin {'1','2','3','4'}"},
        {31, "Bloco12 Erro: 370 - Verifique se existe a Oferta de Serviço Mamografia.",
         "any[V036A..V036J] = '220' and all[V12106..V12108] notin {'1','2','3','4'}"},
        {32, "Bloco12 Erro: 371 - Verifique se existe a Oferta de Serviço Litotripsia.",
         "any[V036A..V036J] = '221' and all[V12103..V12105] notin {'1','2','3','4'}"},
        {33, "Bloco12 Erro: 372 - Verifique se existe a Oferta de Serviço Cirurgia Oftálmica à Laser.",
         "any[V036A..V036J] = '222' and all[V12100..V12102] notin {'1','2','3','4'}"},
        {34, "Bloco12 Erro: 374 - Verifique se existe a oferta de serviço videolaparoscopia próprio ou terceirizado/contratado no estabelecimento.",
         "any[V036A..V036J] = '223' and all[V1273..V1275] notin {'1','2','3','4'}"},
        {35, "Bloco13 Erro: 297 -Informar pessoal nível superior: médicos.",
         "(V030801 = 'T' or V030810 = 'T') and all[V13001..V13003,V13091..V13093,V13109..V13111] = ''"},
        {36, "Bloco03 Erro: 286 - Informar número de operadoras.",
         "V030902 = 'T' and V0309OPE = ''"},
        {37, "Bloco03 Erro: 292 - Informar gerente do plano próprio.",
         "V030901 = 'T' and V0310 notin {'1','2','3'}"},
        {38, "Bloco03 Erro: 301 - Verificar informação de prestação de serviços.",
         "V030902 = 'F' and V0309OPE <> ''"},
        {39, "Bloco03 Erro: 271 - Verificar a existência de serviço de coleta seletiva de resíduos.",
         "any[V031101,V031103..V031105] = 'T' and V031106 = 'T'"},
        // the same condition as rule 39; both messages are added together
        {40, "Bloco03 Erro: 272 - Verificar a existência de serviço de coleta seletiva de resíduos.",
         "V031106 = 'T' and any[V031101,V031103..V031105] = 'T'"},
        {41, "Bloco12 Erro: 305 - Informar serviços (SADT) de hemodiálise.",
         "any[V090601,V090602] = '1' and all[V1264..V1266] = ''"},
        {42, "Bloco09UN Erro: 309 - Informar serviços de Hemodiálise.",
         "(PAR_DIA = 'T' or SUS_DIA = 'T' or CON_DIA = 'T') and all[V090601,V090602] <> '1'"},
        {43, "Bloco09UN Erro: 310 - Informar uso de Cicladora.",
         "any[V090601,V090602] = '1' and V012 in {'1','2'} and V090603 = ''"},
        {44, "Bloco09UN Erro: 311 - Informar tratamento de água.",
         "any[V090601,V090602] = '1' and V012 in {'1','2'} and all[V09060401..V09060404] = 'F'"},
        {45, "Bloco09UN Erro: 312 - Verificar a coerência das informações do Atendimento com serviços da Unidade de Diálise.",
         "PAR_DIA = 'F' and SUS_DIA = 'F' and CON_DIA = 'F' and any[V090601,V090602] = '1'"},
        {46, "Bloco12 Erro: 313 - Se a Unidade de Terapia Renal Substitutiva faz atendimento particular então registre no bloco 12 a oferta deste serviço na modalidade financiadora particular.",
         "PAR_DIA = 'T' and V1265 = ''"},
        {47, "Bloco12 Erro: 314 - Se a Unidade de Terapia Renal Substitutiva faz atendimento pelo SUS então registre no bloco 12 a oferta deste serviço na modalidade financiadora SUS.",
         "SUS_DIA = 'T' and V1264 = ''"},
        {48, "Bloco12 Erro: 315- Se a Unidade de Terapia Renal Substitutiva faz atendimento por convênios então registre no bloco 12 a oferta deste serviço na modalidade financiadora convênios.",
         "CON_DIA = 'T' and V1266 = ''"},
        {49, "Bloco24 Erro: 363 - Informar equipamento Cicladora.",
         "V090603 = '1' and V012 in {'1','2'} and V2427 = ''"},
        {50, "Bloco09UN Erro: 317 - Verificar a coerência das informações do Atendimento com as salas da Unidade Cirúrgica.",
         "PAR_CIR = 'F' and SUS_CIR = 'F' and CON_CIR = 'F' and any[V090101,V090106] <> ''"},
        {51, "Bloco09UN Erro: 318 - Verificar a coerência das informações do Atendimento com as salas da Unidade Cirúrgica.",
         "(PAR_CIR = 'T' or SUS_CIR = 'T' or CON_CIR = 'T') and all[V090101,V090106] = ''"},
        {52, "Bloco12 Erro: 319 - Informar Centro de Terapia Intensiva.",
         "V090107 <> '' and V012 in {'1','2'} and all[V1207..V1209] = ''"},
        {53, "Bloco22 Erro: 320 -Informar Equipamento para Manutenção da Vida (monitor de ECG e Respirador/Ventilador Adulto ou Infantil).",
         "V090107 <> '' and V012 in {'1','2'} and (V2214 = '' or all[V2227,V2232] = '')"},
        {54, "Bloco09UN Erro: 321- Informar UTI/CTI.",
         "any[V090403,V090405,V090407,V090409,V090411,V090413] <> '' and V090107 = ''"},
        {55, "Bloco09UN Erro: 322 - Informar total de camas complementares.",
         "V090107 <> '' and V012 in {'1','2'} and all[V090403,V090405,V090407,V090409,V090411,V090413] = ''"},
        {56, "Bloco09UN Erro: 323 - Verificar atendimento SUS na unidade UTI/CTI.",
         "any[V090404,V090406,V090408,V090410,V090412,V090414] <> '' and SUS_UTI = 'F'"},
        {57, "Bloco09UN Erro: 324 - Verificar a coerência das informações do Atendimento com as salas e Camas Complementares da Unidade UTI/CTI.",
         "PAR_UTI = 'F' and SUS_UTI = 'F' and CON_UTI = 'F' and any[V090107,V090403..V090414] <> ''"},
        {58, "Bloco09UN Erro: 325 - Verificar a coerência das informações do Atendimento com as salas e Camas Complementares da Unidade UTI/CTI.",
         "(PAR_UTI = 'T' or SUS_UTI = 'T' or CON_UTI = 'T') and (V090107 = '' or all[V090403..V090414] = '')"},
        // for at least one of the pairs (V090403,V090404), (V090405,V090406), (V090407,V090408), (V090409,V090410), (V090411,V090412), (V090413,V090414): the first field is blank and the second is filled
        {59, "Bloco09UN Erro: 326 - Verifique se o estabelecimento possui camas complementares.",
         "@FirstBlankSecondFilled(V090403,V090404,V090405,V090406,V090407,V090408,V090409,V090410,V090411,V090412,V090413,V090414)"},
        // for at least one of the same pairs: the first field is filled and num(second) > num(first)
        {60, "Bloco09UN Erro: 327 - O total de camas complementares deve ser maior ou igual às disponíveis ao SUS.",
         "@SecondOverFirst(V090403,V090404,V090405,V090406,V090407,V090408,V090409,V090410,V090411,V090412,V090413,V090414)"},
        {61, "Bloco12 Erro: 364 - Se a Unidade de UTI/CTI faz atendimento particular então registre no bloco 12 a oferta deste serviço na modalidade financiadora particular.",
         "PAR_UTI = 'T' and V1208 = ''"},
        {62, "Bloco12 Erro: 365 - Se a Unidade UTI/CTI faz atendimento pelo SUS então registre no bloco 12 a oferta deste serviço na modalidade financiadora SUS.",
         "SUS_UTI = 'T' and V1207 = ''"},
        {63, "Bloco12 Erro: 366 - Se a Unidade UTI/CTI faz atendimento por convênios então registre no bloco 12 a oferta deste serviço na modalidade financiadora convênios.",
         "CON_UTI = 'T' and V1209 = ''"},
        {64, "Bloco20 Erro: 213 - Informar equipamento por métodos gráficos: eletrocardiógrafo.",
         "(V1210 in {'1','2'} or V1211 in {'1','2'} or V1212 in {'1','2'}) and V012 in {'1','2'} and V2001 = ''"},
        {65, "Bloco20 Erro: 215 - Informar equipamento por métodos gráficos: eletroencefalógrafo.",
         "(any[V1213..V1215] = '1' or any[V1213..V1215] = '2') and V012 in {'1','2'} and V2003 = ''"},
        {66, "Bloco19 Erro: 218 - Informar equipamento por métodos óticos: endoscópio digestivo.",
         "(any[V1216..V1218] = '1' or any[V1216..V1218] = '2') and V012 in {'1','2'} and V1905 = ''"},
        {67, "Bloco17 Erro: 229 - Informar equipamentos de diagnóstico por imagem ou para Terapia por Radiação: Braquiterapia de alta ou baixa taxa.",
         "(any[V1243..V1248] = '1' or any[V1243..V1248] = '2') and V012 in {'1','2'} and all[V1701,V2111A,V2111B] = ''"},
        {68, "Bloco17 Erro: 234 - Informar equipamento de diagnóstico por imagem: Raio X até 100mA, Raio X de 100m a 500mA, Raio X mais de 500mA, Raio X com Fluoroscopia, Raio X para densitometria Óssea ou Raio X para Hemodinâmica.",
         "(any[V1252A,V1253A,V1254A] = '1' or any[V1252A,V1253A,V1254A] = '2') and V012 in {'1','2'} and all[V1716,V1721,V1726,V1736,V1741,V1746] = ''"},
        {69, "Bloco17 Erro: 362 - Informar equipamentos de Raio X Odontológico.",
         "(any[V1252B,V1253B,V1254B] = '1' or any[V1252B,V1253B,V1254B] = '2') and V012 in {'1','2'} and all[V1731A,V1731B] = ''"},
        {70, "Bloco21 Erro: 237 - Informar equipamento para terapia por radiação: acelerador linear ou bomba de cobalto ou braquiterapia de alta ou Baixa Taxa.",
         "(any[V1255..V1257] = '1' or any[V1255..V1257] = '2') and V012 in {'1','2'} and all[V2101,V2106,V2111A,V2111B] = ''"},
        {71, "Bloco17 Erro: 240 - Informar equipamento de diagnóstico por imagem: ressonância magnética.",
         "(any[V1258..V1260] = '1' or any[V1258..V1260] = '2') and V012 in {'1','2'} and V1756 = ''"},
        {72, "Bloco24 Erro: 243 - Informar outros equipamentos: equipamento para hemodiálise.",
         "(any[V1264..V1266] = '1' or any[V1264..V1266] = '2') and V012 in {'1','2'} and V2415 = ''"},
        {73, "Bloco17 Erro: 249 - Informar equipamento de diagnóstico por imagem: ultrasom dopper colorido ou ultrasom ecógrafo.",
         "(any[V1270..V1272] = '1' or any[V1270..V1272] = '2') and V012 in {'1','2'} and all[V1761,V1766] = ''"},
        {74, "Bloco19 Erro: 250 - Informar equipamento de endoscopia urológica.",
         "(any[V1219..V1221] = '1' or any[V1219..V1221] = '2') and V012 in {'1','2'} and V1903 = ''"},
        {75, "Bloco19 Erro: 251 - Informar equipamento de endoscopia das vias respiratórias.",
         "(any[V1222..V1224] = '1' or any[V1222..V1224] = '2') and V012 in {'1','2'} and V1901 = ''"},
        {76, "Bloco13 Erro: 252 - Informar pessoal de saúde nível superior: fisioterapeuta, outras especialidades médicas ou outras.",
         "any[V1225..V1227] = '1' and all[V13037..V13039,V13109..V13111,V13115..V13117] = ''"},
        {77, "Bloco13 Erro: 253 - Informar pessoal de saúde nível superior: fonoaudiólogo ou outras especialidades médicas.",
         "any[V1228..V1230] = '1' and all[V13043..V13045,V13109..V13111] = ''"},
        {78, "Bloco19 Erro: 334 - Informar equipamento de diagnóstico por imagem: Laparoscópio/Vídeo.",
         "(any[V1273..V1275] = '1' or any[V1273..V1275] = '2') and V012 in {'1','2'} and V1909 = ''"},
        {79, "Bloco17 Erro: 338 - Informar equipamentos de Tomografia.",
         "(any[V1267..V1269] = '1' or any[V1267..V1269] = '2') and V012 in {'1','2'} and V1751 = ''"},
        {80, "Bloco24 Erro: 341 - Informar equipamento ND YAG Laser.",
         "(any[V12100..V12102] = '1' or any[V12100..V12102] = '2') and V012 in {'1','2'} and V2431 = ''"},
        {81, "Bloco17 Erro: 342 - Informar equipamentos de Litotripsia.",
         "(any[V12103..V12105] = '1' or any[V12103..V12105] = '2') and V012 in {'1','2'} and V1771 = ''"},
        {82, "Bloco09UN Erro: 346 - Informar serviços na Unidade de Diálise.",
         "any[V1264..V1266] = '1' and all[V090601,V090602] <> '1'"},
        {83, "Bloco09UN Erro: 347 - Se existe a oferta de serviço da Terapia Renal Substitutiva na modalidade SUS então na Unidade de Terapia Renal Substitutiva registre o atendimento pelo SUS.",
         "V1264 <> '' and SUS_DIA = 'F'"},
        {84, "Bloco09UN Erro: 348 - Se existe a oferta de serviço da Terapia Renal Substitutiva na modalidade particular então na Unidade de Terapia Renal Substitutiva registre o atendimento particular.",
         "V1265 <> '' and PAR_DIA = 'F'"},
        {85, "Bloco09UN Erro: 349 - Se existe a oferta de serviço da Terapia Renal Substitutiva na modalidade convênios então na Unidade de Terapia Renal Substitutiva registre o atendimento pelos convênios.",
         "V1266 <> '' and CON_DIA = 'F'"},
        {86, "Bloco09UN Erro: 350 -Se existe a oferta de serviço de CTI na modalidade SUS então na Unidade de CTI/UTI registre atendimento pelo SUS.",
         "V1207 <> '' and SUS_UTI = 'F'"},
        {87, "Bloco09UN Erro: 351 - Se existe a oferta de serviço de CTI na modalidade particular então na Unidade de CTI/UTI registre atendimento particular.",
         "V1208 <> '' and PAR_UTI = 'F'"},
        {88, "Bloco09UN Erro: 352 - Se existe a oferta de serviço de CTI na modalidade convênio então na Unidade de CTI/UTI registre atendimento pelos convênios.",
         "V1209 <> '' and CON_UTI = 'F'"},
        {89, "Bloco17 Erro: 368 - Se existe o serviço de mamografia então informe o total de mamógrafos.",
         "any[V12106..V12108] <> '' and V012 in {'1','2'} and all[V1706,V1711] = ''"},    };
    // Appending after the literal rows puts rule 90 directly behind rule 89, and the order inside
    // the returned vector is kept as it is; nothing here sorts by n. The temporary vector lives
    // until the loop ends, because the range-based for binds it to a reference. Each push_back
    // copies a Rule, which is two integers and two views, so no message text is duplicated and the
    // copies stay usable after the temporary is gone. Growth of rules may move its own elements
    // but cannot disturb r, which refers to the other vector.
    for (auto& r : diagnosis::totalsRules())
        rules.push_back(r);
    // At this point row n of the literal table sits at index n - 1, for example rule 8 at index 7.
    // The steps of these 89 rows add up to 88: rule 8 carries 0 and the others take the default of
    // 1, so progress stands still after rule 8 and moves once after rule 9. A row added, removed
    // or given another step value changes the total for the set, and moving rule 8 away from rule
    // 9 would make it share the step of whichever row then follows. The local vector is moved or
    // built in place on return, not copied.
    return rules;
}

} // namespace

// Gives access to the one CriticaD set of the program. The set has no group headings, so no block
// of its rules is skipped as a whole and each row has to carry its own precondition. That is why
// V012 in {'1','2'} is repeated in many conditions and V031 in {'1','2'} stands in rules 2 and 3.
// A new row that should apply only to such forms needs the same test written into it. With V031
// blank, for instance, rule 1 is raised while rules 2 and 3 stay silent, as blank is neither '1'
// nor '2'.
const RuleSet& criticaD()
{
    // Being local to the function, the set is built on the first call and not at program start, so
    // it does not depend on the order in which static objects of different source files are
    // initialised. The language makes this first construction safe against concurrent calls, and
    // if it throws, the next call tries again. The braces fill RuleSet by position: name, rules,
    // groups, predicates. The empty pair is the group list; leaving it out would put the
    // predicates in the place of the groups, and reordering the members of RuleSet means
    // reordering this line as well.
    static const RuleSet set{"CriticaD", allRules(), {}, diagnosis::predicates()};
    // Every call returns the same object, so its address is stable and a caller may keep
    // references to the set or its rows until static objects are destroyed at program exit. The
    // const matters for that: no caller can add a row through this reference, which could move the
    // vector's elements and leave references to them dangling. It also lets several threads read
    // the rows without a lock. Code that needs a changed table has to copy the set; the copy gets
    // its own vectors, while the message and condition views go on pointing at the same text.
    return set;
}

} // namespace orv::check
// clang-format on
