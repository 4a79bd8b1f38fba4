// Hospital form, first half: identification and services of blocks 03 and
// 04, the specialties, the answer on in-patient care (V033) against the
// other blocks, out-patient care (blocks 05 and 06) and emergency care
// (blocks 07 and 08). Rows 100 to 179 (units, beds, patient movement and
// in-patient payers) live in hospital1_units.cpp and run directly after
// row 99, under the same gate and result.
//
// One row per rule, in run order, each taking one progress step; no inner
// groups. Rows 35/36 and 37/38 share their conditions on purpose: the list
// expects both codes. Sums of parts are compared in full width, so a sum
// past 65535 is never taken for its remainder. `V012 in {...}` reads the
// header's copy (T_CAD), the owner of the name.
#include "check/predicates.h"
#include "check/rule.h"

#include <string>
#include <vector>

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::check {

namespace h1 {
// Declared in a named namespace, ahead of the unnamed one, so that it keeps external linkage and
// binds to the definition in the other source file. Moved into the unnamed namespace below, it
// would declare a different function, local to this file, and the program would not link. Name,
// namespace and signature must stay in step with that definition, since no shared header checks
// them.
std::vector<Rule> unitRules(); // rows 100 to 179
} // namespace h1

namespace {

// Row 22: two specialty fields hold the same code of at least 1. A field
// below 1 (blank, zero) is never compared with the later ones.
bool repeatedSpecialty(const FieldReader& reader, const PredicateCall& call)
{
    // Row 22 passes V036A..V036J, so this holds ten slots, one per specialty field. It is a
    // reference into the call, used only while the predicate runs.
    const std::vector<FieldSlot>& fields = call.fields; // the arguments, ranges expanded
    // Compares each usable code with the slots after it, so no slot meets itself and no pair is
    // tested twice; ten fields give at most 45 comparisons. With 125, blank, 126, 125 the first
    // pass takes 125, passes over the blank and 126, and matches at the fourth slot. The equal
    // codes need not be neighbours.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const long long code = numberAt(reader, fields[i]);
        // Unfilled fields must drop out here, or a form with one specialty and nine blanks would
        // be reported because its blanks equal one another. Testing the earlier field of a pair is
        // enough: once code is at least 1, a later field that is blank or zero cannot equal it.
        if (code < 1)
            continue;
        // The first match settles the answer, so a code entered three times gives the same single
        // true as one entered twice. The predicate does not tell which fields or which code
        // matched.
        for (std::size_t j = i + 1; j < fields.size(); ++j)
            if (numberAt(reader, fields[j]) == code)
                return true;
    }
    // Also the result for an empty list or a single field, where there is no pair to compare.
    return false;
}

// Rows 125 and 126: the total (first argument) is below the sum of the
// parts that hold a number above 0; the parts that follow it add only when
// positive, so a stray negative entry never lowers the sum.
bool totalBelowPositiveParts(const FieldReader& reader, const PredicateCall& call)
{
    // Position carries the meaning here: slot 0 is the total and the slots from 1 on are its
    // parts. A rule that calls this predicate must therefore write the total as its first
    // argument; reordering the arguments changes the check.
    const std::vector<FieldSlot>& fields = call.fields;
    // Protects the read of fields[0] at the end. A call without arguments answers false, so the
    // rule does not apply. A call with the total alone passes this test and compares the total
    // with a sum of 0.
    if (fields.empty())
        return false;
    // Wide enough that the sum does not wrap at 16 bits. Three parts of 30000 make 90000, and a
    // total of 25000 is rightly found to be below that; kept in 16 bits the sum would be 24464,
    // and the same total would seem large enough.
    long long parts = 0;
    // Starts at 1 to leave the total out of its own sum. From 0, a correct total of 10 with parts
    // 4 and 6 would be compared with 20 and reported.
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const long long v = numberAt(reader, fields[i]);
        // Negative parts are dropped rather than subtracted, so they cannot hide a shortfall. With
        // a total of 8 and parts 10 and -3 the sum stays 10 and the total is reported; adding the
        // -3 would give 7 and let it through. Zero parts change nothing either way.
        if (v > 0)
            parts += v;
    }
    // The comparison is strict and one-sided: a total equal to the sum or above it is accepted, so
    // 10 against parts 4 and 6 gives false, and so does 12. A blank or zero total is below 1,
    // while one positive part already makes the sum at least 1, so a missing total beside filled
    // parts gives true.
    return numberAt(reader, fields[0]) < parts;
}

// Builds the whole rule list of the first half by value; criticaH1 calls it once, when its static
// set is first made. A row holds its number, the message for the list and the condition that
// describes the error, so a condition that is true means something is wrong. Conditions are text,
// so the C++ compiler does not notice a mistyped field name. In block 06, specialty k has its room
// count in V06010k and its consultations in four fields ending at 4k: V060107 goes with
// V060425..V060428, the last being the total that row 47 checks.
std::vector<Rule> allRules()
{
    std::vector<Rule> rules{
        {1, "Bloco03 Erro: 153 - Informe a condição de funcionamento do estabelecimento.",
         "V031 = ''"},
        {2, "Bloco03 Erro: 001 - Omissão em algum quesito dos blocos 03 e 04.",
         "V031 in {'1','2'} and (any[V032,V034,V035] = '' or all[V036A..V036J] = '' or any[V037,V037A] = '' or all[V030801..V030825] = 'F' or all[V030901..V030904] = 'F' or all[V031101..V031106] = 'F' or V0312 = '' or all[V031301..V031304] = 'F' or V0314 = '' or all[V031501..V031505] = 'F' or all[V031701,V031702] = '' or all[V0318,V0319] = '' or V041 = '')"},
        {3, "Bloco03 Erro: 002 - Verificar a Esfera Administrativa pública comparada com a Natureza Jurídica do estabelecimento.",
         "V032 in {'1','2','3'} and V034 notin {'1','2A','2B','3','4','5A','11'}"},
        {4, "Bloco03 Erro: 003 - Verificar a Esfera Administrativa privada comparada com a Natureza Jurídica do estabelecimento.",
         "V032 in {'4','5'} and V034 notin {'3','5B','5C','6','7','8','9','10','11','12'}"},
        {5, "Bloco09IN Erro: 004 - Informar instalação física para estabelecimentos com internação.",
         "V033 = '1' and (all[V090201..V090208] = '' or all[V090501..V090514] = '')"},
        {6, "Bloco11 Erro: 005 - Informar movimento de pacientes ou total de internações para estabelecimentos com internação.",
         "V033 = '1' and V031anoativ <> '2004' and all[V110101..V110156] = ''"},
        {7, "Bloco13 Erro: 006 - Informar pessoal de nível superior: Médicos, para estabelecimentos com internação.",
         "V033 = '1' and all[V13001,V13002,V13003,V13019,V13020,V13021,V13025,V13026,V13027,V13049,V13050,V13051,V13055,V13056,V13057,V13073,V13074,V13075,V13085,V13086,V13087,V13091,V13092,V13093,V13097,V13098,V13099,V13109,V13110,V13111,V13139,V13140,V13141] = ''"},
        {8, "Bloco13 Erro: 024 - Informar pessoal nível superior: Odontólogo.",
         "V033 = '1' and any[V036a..V036j] = '126' and V012 in {'1','2'} and all[V13067,V13068,V13069] = ''"},
        {9, "Bloco09IN Erro: 162 - Informar atendimento de internação Particular, SUS ou Convênios.",
         "V033 = '1' and PAR_INT = 'F' and SUS_INT = 'F' and CON_INT = 'F'"},
        {10, "Bloco09IN Erro: 252 - Verificar se o estabelecimento tem internação.",
         "V033 = '2' and (PAR_INT = 'T' or SUS_INT = 'T' or CON_INT = 'T')"},
        {11, "Bloco09IN Erro: 255 - Estabelecimento com internação e especialidade de obstetricia deve ter berços.",
         "V033 = '1' and any[V036A..V036J] = '125' and V012 in {'1','2'} and all[V090301..V090304] = ''"},
        {12, "Bloco05 Erro: 008 - Informar salas ou consultórios destinados ao atendimento ambulatorial ou de Emergência, mesmo de serviço terceirizado.",
         "V033 = '2' and all[V0502..V0510,V0801..V0824] = ''"},
        {13, "Bloco10 Erro: 010 - Não deve haver informação no bloco 10 para estabelecimentos sem internação.",
         "V033 = '2' and any[V1001..V1039] = 'T'"},
        {14, "Bloco13 Erro: 011 - Informar pessoal de nível superior para estabelecimentos sem internação.",
         "V033 = '2' and all[V13001..V13144] = ''"},
        {15, "Bloco11 Erro: 012 - Não deve haver informação no bloco 11 para estabelecimentos sem internação.",
         "V033 = '2' and any[V110101,V110102,V110102..V110156] <> ''"},
        {16, "Bloco05 Erro: 029 - Informar consultorio odontológico no atendimento ambulatorial ou na emergência e outros equipamentos em condições de uso (equipamento odontológico).",
         "V033 = '2' and any[V036A..V036J] = '126' and V012 in {'1','2'} and (all[V0509,V0817] = '' or all[V2422A,V2423A,V2424A,V2425A,V2426A,V2422B,V2423B,V2424B,V2425B,V2426B] = '')"},
        {17, "Bloco06 Erro: 034 - Informar capacidade instalada, número de consultorios utilizados para odontologia ou emergência.",
         "V033 = '2' and any[V036A..V036J] = '126' and V012 in {'1','2'} and V060107 = '' and V030811 = 'F'"},
        {18, "Bloco13 Erro: 038 - Informar pessoal nível superior: fonoaudiologo.",
         "V033 = '2' and any[V036A..V036J] = '112' and V012 in {'1','2'} and all[V13043,V13044,V13045] = ''"},
        {19, "Bloco13 Erro: 043 - Informar pessoal nível superior: psicólogo.",
         "V033 = '2' and any[V036A..V036J] = '132' and V012 in {'1','2'} and all[V13079,V13080,V13081] = ''"},
        {20, "Bloco09IN Erro: 164 - Verificar atendimento (com ou sem internação).",
         "V033 = '2' and any[V090201..V090208,V090301..V090304,V090501..V090514] <> ''"},
        {21, "Bloco05 Erro: 256 - Estabelecimento sem internação deve ter atendimento ambulatorial ou de emergência.",
         "V033 = '2' and PAR_AMB = 'F' and SUS_AMB = 'F' and CON_AMB = 'F' and PAR_EMG = 'F' and SUS_EMG = 'F' and CON_EMG = 'F'"},
        {22, "Bloco03 Erro: 016 - Não deve haver informação de códigos de especialidades repetidos.",
         "@RepeatedSpecialty(V036A..V036J)"},
        {23, "Bloco07 Erro: 170 - Verificar a existência de serviço de emergência.",
         "V030811 = 'F' and (PAR_EMG = 'T' or SUS_EMG = 'T' or CON_EMG = 'T')"},
        {24, "Bloco07 Erro: 171 - Informar atendimento de emergência.",
         "V030811 = 'T' and PAR_EMG = 'F' and SUS_EMG = 'F' and CON_EMG = 'F'"},
        {25, "Bloco12 Erro: 172 - Informar serviços de apoio a diagnose e terapia: imunização.",
         "V030815 = 'T' and all[V1237,V1238,V1239] = ''"},
        {26, "Bloco05 Erro: 173 - Informar atendimento ambulatorial.",
         "V030816 = 'T' and all[V0502..V0510,V060101..V060109,V060201..V060209,V060301..V060309,V060401..V060436,V060501..V060504] = ''"},
        {27, "Bloco05 Erro: 174 - Verificar as informações do atendimento ambulatorial.",
         "V030816 = 'F' and any[V0502..V0510,V060101..V060109,V060201..V060209,V060301..V060309,V060401..V060436,V060501..V060504] <> ''"},
        {28, "Bloco13 Erro: 175 - Informar Médico de saúde da Família.",
         "V030821 = 'T' and V012 in {'1','2'} and all[V13055,V13056,V13057] = ''"},
        {29, "Bloco03 Erro: 176 - Comissão de controle de infecção hospitalar só existe em estabelecimentos que tem internação.",
         "V030822 = 'T' and V033 <> '1'"},
        {30, "Bloco06 Erro: 269 - Se existe o serviço de pronto-atendimento/emergência então registre a oferta de consultorios ou o número de consultas realizadas em 2004 no atendimento ambulatorial.",
         "V030820 = 'T' and all[V060101..V060109,V060201..V060209,V060301..V060309,V060401..V060436,V060501..V060504] = ''"},
        {31, "Bloco03 Erro: 125 - Verificar informação de prestação de serviços.",
         "V030902 = 'F' and V0309OPE <> ''"},
        {32, "Bloco03 Erro: 126 - Informar número de operadoras.",
         "V030902 = 'T' and V0309OPE = ''"},
        {33, "Bloco03 Erro: 127 - Informar gerente do plano próprio.",
         "V030901 = 'T' and V0310 notin {'1','2','3'}"},
        {34, "Bloco03 Erro: 128 - Comparar informações de prestação de serviços com gerente do plano.",
         "V030901 = 'F' and V0310 <> ''"},
        {35, "Bloco03 Erro: 149 - Verificar a existência de serviço de coleta seletiva de resíduos.",
         "any[V031101..V031105] = 'T' and V031106 = 'T'"},
        {36, "Bloco03 Erro: 150 - Verificar a existência de serviço de coleta seletiva de resíduos.",
         "V031106 = 'T' and any[V031101..V031105] = 'T'"},
        {37, "Bloco03 Erro: 151 - Verificar a existência de serviço de vigilancia epidemiologica.",
         "any[V031301,V031302,V031303] = 'T' and V031304 = 'T'"},
        {38, "Bloco03 Erro: 152 - Verificar a existência de serviço de vigilancia epidemiologica.",
         "V031304 = 'T' and any[V031301,V031302,V031303] = 'T'"},
        {39, "Bloco03 Erro: 273 - Verificar a consistência das informações sobre o serviço de dispensação de medicamentos.",
         "(V031501 = 'T' or V031502 = 'T' or V031503 = 'T' or V031504 = 'T') and V031505 = 'T'"},
        {40, "Bloco06 Erro: 050A - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.",
         "num(V060404) < sum(V060401,V060402,V060403)"},
        {41, "Bloco06 Erro: 050B - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.",
         "num(V060408) < sum(V060405,V060406,V060407)"},
        {42, "Bloco06 Erro: 050C - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.",
         "num(V060412) < sum(V060409,V060410,V060411)"},
        {43, "Bloco06 Erro: 050D - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.",
         "num(V060416) < sum(V060413,V060414,V060415)"},
        {44, "Bloco06 Erro: 050E - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.",
         "num(V060420) < sum(V060417,V060418,V060419)"},
        {45, "Bloco06 Erro: 050F - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.",
         "num(V060436) < sum(V060433,V060434,V060435)"},
        {46, "Bloco06 Erro: 050G - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.",
         "num(V060424) < sum(V060421,V060422,V060423)"},
        {47, "Bloco06 Erro: 050H - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.",
         "num(V060428) < sum(V060425,V060426,V060427)"},
        {48, "Bloco06 Erro: 050I - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.",
         "num(V060432) < sum(V060429,V060430,V060431)"},
        {49, "Bloco05 Erro: 178 - Informar consultório Médico.",
         "any[V060101..V060106,V060109] <> '' and V0508 = ''"},
        {50, "Bloco05 Erro: 179 - Informar consultório odontológico.",
         "V060107 <> '' and V0509 = ''"},
        {51, "Bloco06 Erro: 180A - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.",
         "V060101 = '' and any[V060201,V060301,V060401..V060404] <> ''"},
        {52, "Bloco06 Erro: 180B - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.",
         "V060102 = '' and any[V060202,V060302,V060405..V060408] <> ''"},
        {53, "Bloco06 Erro: 180C - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.",
         "V060103 = '' and any[V060203,V060303,V060409..V060412] <> ''"},
        {54, "Bloco06 Erro: 180D - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.",
         "V060104 = '' and any[V060204,V060304,V060413..V060416] <> ''"},
        {55, "Bloco06 Erro: 180E - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.",
         "V060105 = '' and any[V060205,V060305,V060417..V060420] <> ''"},
        {56, "Bloco06 Erro: 180F - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.",
         "V060109 = '' and any[V060209,V060309,V060433..V060436] <> ''"},
        {57, "Bloco06 Erro: 180G - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.",
         "V060106 = '' and any[V060206,V060306,V060421..V060424] <> ''"},
        {58, "Bloco06 Erro: 180H - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.",
         "V060107 = '' and any[V060207,V060307,V060425..V060428] <> ''"},
        {59, "Bloco06 Erro: 180I - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.",
         "V060108 = '' and any[V060208,V060308,V060429..V060432] <> ''"},
        {60, "Bloco05 Erro: 181 - Informar atendimento ambulatorial Particular.",
         "any[V060401,V060405,V060409,V060413,V060417,V060421,V060425,V060429,V060433,V060501] <> '' and PAR_AMB = 'F'"},
        {61, "Bloco05 Erro: 182 - Informar atendimento ambulatorial SUS.",
         "any[V060402,V060406,V060410,V060414,V060418,V060422,V060426,V060430,V060434,V060502] <> '' and SUS_AMB = 'F'"},
        {62, "Bloco05 Erro: 183 - Informar atendimento ambulatorial Convênios.",
         "any[V060403,V060407,V060411,V060415,V060419,V060423,V060427,V060431,V060435,V060503] <> '' and CON_AMB = 'F'"},
        {63, "Bloco05 Erro: 227 - Informar instalação física do Atendimento Ambulatorial.",
         "(PAR_AMB = 'T' or SUS_AMB = 'T' or CON_AMB = 'T') and all[V0502..V0510] = ''"},
        {64, "Bloco05 Erro: 228 - Verificar a coerência das informações do Atendimento com as informações em Instalações Físicas do Atendimento Ambulatorial.",
         "PAR_AMB = 'F' and SUS_AMB = 'F' and CON_AMB = 'F' and any[V0502..V0510] <> ''"},
        {65, "Bloco07 Erro: 051 - Verificar atendimentos de emergência realizados Particular, SUS e Convênios com Total.",
         "num(V070304) < sum(V070301,V070302,V070303)"},
        {66, "Bloco13 Erro: 061 - Informar pessoal de nível superior: odontólogo.",
         "V0817 <> '' and V012 in {'1','2'} and all[V13067,V13068,V13069] = ''"},
        {67, "Bloco08 Erro: 142A - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0801 <> '' and num(V0801) < num(V0802)"},
        {68, "Bloco08 Erro: 142B - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0803 <> '' and num(V0803) < num(V0804)"},
        {69, "Bloco08 Erro: 142C - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0805 <> '' and num(V0805) < num(V0806)"},
        {70, "Bloco08 Erro: 142D - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0807 <> '' and num(V0807) < num(V0808)"},
        {71, "Bloco08 Erro: 142E - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0809 <> '' and num(V0809) < num(V0810)"},
        {72, "Bloco08 Erro: 142F - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0811 <> '' and num(V0811) < num(V0812)"},
        {73, "Bloco08 Erro: 142G - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0813 <> '' and num(V0813) < num(V0814)"},
        {74, "Bloco08 Erro: 142H - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0815 <> '' and num(V0815) < num(V0816)"},
        {75, "Bloco08 Erro: 142I - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0817 <> '' and num(V0817) < num(V0818)"},
        {76, "Bloco08 Erro: 142J - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0819 <> '' and num(V0819) < num(V0820)"},
        {77, "Bloco08 Erro: 142K - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0821 <> '' and num(V0821) < num(V0822)"},
        {78, "Bloco08 Erro: 142L - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.",
         "V0823 <> '' and num(V0823) < num(V0824)"},
        {79, "Bloco08 Erro: 156A - Verificar o total de salas de emergência.",
         "V0801 = '' and V0802 <> ''"},
        {80, "Bloco08 Erro: 156B - Verificar o total de salas de emergência.",
         "V0803 = '' and V0804 <> ''"},
        {81, "Bloco08 Erro: 156C - Verificar o total de salas de emergência.",
         "V0805 = '' and V0806 <> ''"},
        {82, "Bloco08 Erro: 156D - Verificar o total de salas de emergência.",
         "V0807 = '' and V0808 <> ''"},
        {83, "Bloco08 Erro: 156E - Verificar o total de salas de emergência.",
         "V0809 = '' and V0810 <> ''"},
        {84, "Bloco08 Erro: 156F - Verificar o total de salas de emergência.",
         "V0811 = '' and V0812 <> ''"},
        {85, "Bloco08 Erro: 156G - Verificar o total de salas de emergência.",
         "V0813 = '' and V0814 <> ''"},
        {86, "Bloco08 Erro: 156H - Verificar o total de salas de emergência.",
         "V0815 = '' and V0816 <> ''"},
        {87, "Bloco08 Erro: 156I - Verificar o total de salas de emergência.",
         "V0817 = '' and V0818 <> ''"},
        {88, "Bloco08 Erro: 156J - Verificar o total de salas de emergência.",
         "V0819 = '' and V0820 <> ''"},
        {89, "Bloco08 Erro: 156K - Verificar o total de salas de emergência.",
         "V0821 = '' and V0822 <> ''"},
        {90, "Bloco08 Erro: 156l - Verificar o total de salas de emergência.",
         "V0823 = '' and V0824 <> ''"},
        {91, "Bloco07 Erro: 157 - Verificar a existência de informações sobre acidentes de transito.",
         "V0705a = '2' and V070503 <> ''"},
        {92, "Bloco07 Erro: 159 - Verificar a existência de informações sobre acidentes de trabalho.",
         "V0705b = '5' and V070506 <> ''"},
        {93, "Bloco07 Erro: 187 - Verificar a coerência das informações de atendimento com a modalidade de atendimento informado na emergência.",
         "V070301 <> '' and PAR_EMG = 'F'"},
        {94, "Bloco07 Erro: 188 - Verificar a coerência das informações de atendimento com a modalidade de atendimento informado na emergência.",
         "V070302 <> '' and SUS_EMG = 'F'"},
        {95, "Bloco07 Erro: 189 - Verificar a coerência das informações de atendimento com a modalidade de atendimento informado na emergência.",
         "V070303 <> '' and CON_EMG = 'F'"},
        {96, "Bloco07 Erro: 229 - Verificar a coerência das informações do Atendimento com as informadas em Capacidade Instalada na Emergência.",
         "PAR_EMG = 'F' and SUS_EMG = 'F' and CON_EMG = 'F' and (any[V070201..V070209] = 'T' or V0705A = '1' or V0705B = '4' or any[V0801..V0824] <> '')"},
        {97, "Bloco07 Erro: 230 - Verificar a coerência das informações do Atendimento com as informadas em Capacidade Instalada na Emergência.",
         "(PAR_EMG = 'T' or SUS_EMG = 'T' or CON_EMG = 'T') and all[V070201..V070209] = 'F'"},
        {98, "Bloco07 Erro: 231 - Informar se existe ou não atendimento para acidentes de transito ou de trabalho.",
         "(PAR_EMG = 'T' or SUS_EMG = 'T' or CON_EMG = 'T') and any[V0705a,V0705b] = ''"},
        {99, "Bloco08 Erro: 232 - Informar instalação física da Emergência.",
         "(PAR_EMG = 'T' or SUS_EMG = 'T' or CON_EMG = 'T') and all[V0801..V0824] = ''"},
    };
    // Kept in a named local because the insertion below needs a begin and an end from the same
    // vector. Calling unitRules() once for each iterator would yield two separate vectors, and a
    // range running from one into the other is undefined behaviour.
    std::vector<Rule> units = h1::unitRules();
    // Appending at the end keeps run order: the rows above come first, then the unit rows in the
    // order they were returned. Inserting anywhere else would change the sequence in which rules
    // are evaluated. The elements are copied, so the result does not depend on units after this
    // function ends.
    rules.insert(rules.end(), units.begin(), units.end());
    // Returned by value: the caller owns the combined list, and no reference to the local vectors
    // survives.
    return rules;
}

} // namespace

// Gives the set that runCheck uses for a form type other than "S" or "D" when the caller supplies
// no h1 set of its own. It runs before criticaH2, and in a wizard run its outcome decides whether
// that second half runs at all, so a new row here that reports something also keeps the second
// half from running there. The set is built on first use rather than at program start, and later
// calls reuse it.
const RuleSet& criticaH1()
{
    // The members are filled by position: set name, rules, an empty third member, then the
    // predicates. The text in each predicate entry is what a condition writes after the @, as row
    // 22 does with @RepeatedSpecialty, so a rename has to be made in both places.
    // TotalBelowPositiveParts is registered here although its rows, 125 and 126, come from
    // unitRules(), because they run as part of this set. Both entries fill only the last function
    // slot, the one whose signature takes the reader and the whole call, and leave the two before
    // it null.
    static const RuleSet set{
        "CriticaH1",
        allRules(),
        {},
        {
            {"RepeatedSpecialty", nullptr, nullptr, repeatedSpecialty},
            {"TotalBelowPositiveParts", nullptr, nullptr, totalBelowPositiveParts},
        },
    };
    // The reference stays valid after the return because the set is static, and every call yields
    // the same object. Callers can only read it.
    return set;
}

} // namespace orv::check
// clang-format on
