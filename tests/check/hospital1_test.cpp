// The hospital form's first half over an in-memory questionnaire: each case
// sets a few fields on top of blocks 03 and 04 answered without fault and
// asserts the exact messages the whole set adds, so that a rule firing where
// it should not shows up as well as one that stays silent.
#include "check/engine.h"
#include "check/memory_reader.h"
#include "check/rule.h"
#include "store/schema.h"
#include "testing/rules_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::check {
namespace {

// The messages the cases expect, as the list shows them (named by rule).
const std::string r1 = "Bloco03 Erro: 153 - Informe a condição de funcionamento do estabelecimento.";
// The number in a constant's name is the rule's place in the set and has no link with the code in
// its text: rule 1 has code 153 and rule 2 has code 001. The texts are compared whole, accents and
// final stop included, so a change to a message in the catalogue has to be made here as well.
const std::string r2 = "Bloco03 Erro: 001 - Omissão em algum quesito dos blocos 03 e 04.";
// Rules 3 and 4 are the two directions of one comparison, and their texts differ in a single word
// besides the code. Swapping them would be easy to miss when reading a failure.
const std::string r3 = "Bloco03 Erro: 002 - Verificar a Esfera Administrativa pública comparada com a Natureza Jurídica do estabelecimento.";
const std::string r4 = "Bloco03 Erro: 003 - Verificar a Esfera Administrativa privada comparada com a Natureza Jurídica do estabelecimento.";
// One text covers several lacks. A questionnaire with neither rooms nor beds, and one with rooms
// but no beds, both give this message a single time.
const std::string r5 = "Bloco09IN Erro: 004 - Informar instalação física para estabelecimentos com internação.";
const std::string r6 = "Bloco11 Erro: 005 - Informar movimento de pacientes ou total de internações para estabelecimentos com internação.";
const std::string r7 = "Bloco13 Erro: 006 - Informar pessoal de nível superior: Médicos, para estabelecimentos com internação.";
const std::string r8 = "Bloco13 Erro: 024 - Informar pessoal nível superior: Odontólogo.";
const std::string r9 = "Bloco09IN Erro: 162 - Informar atendimento de internação Particular, SUS ou Convênios.";
const std::string r10 = "Bloco09IN Erro: 252 - Verificar se o estabelecimento tem internação.";
const std::string r11 = "Bloco09IN Erro: 255 - Estabelecimento com internação e especialidade de obstetricia deve ter berços.";
const std::string r12 = "Bloco05 Erro: 008 - Informar salas ou consultórios destinados ao atendimento ambulatorial ou de Emergência, mesmo de serviço terceirizado.";
const std::string r13 = "Bloco10 Erro: 010 - Não deve haver informação no bloco 10 para estabelecimentos sem internação.";
const std::string r14 = "Bloco13 Erro: 011 - Informar pessoal de nível superior para estabelecimentos sem internação.";
const std::string r15 = "Bloco11 Erro: 012 - Não deve haver informação no bloco 11 para estabelecimentos sem internação.";
const std::string r16 = "Bloco05 Erro: 029 - Informar consultorio odontológico no atendimento ambulatorial ou na emergência e outros equipamentos em condições de uso (equipamento odontológico).";
const std::string r17 = "Bloco06 Erro: 034 - Informar capacidade instalada, número de consultorios utilizados para odontologia ou emergência.";
const std::string r18 = "Bloco13 Erro: 038 - Informar pessoal nível superior: fonoaudiologo.";
const std::string r19 = "Bloco13 Erro: 043 - Informar pessoal nível superior: psicólogo.";
const std::string r20 = "Bloco09IN Erro: 164 - Verificar atendimento (com ou sem internação).";
const std::string r21 = "Bloco05 Erro: 256 - Estabelecimento sem internação deve ter atendimento ambulatorial ou de emergência.";
const std::string r22 = "Bloco03 Erro: 016 - Não deve haver informação de códigos de especialidades repetidos.";
const std::string r23 = "Bloco07 Erro: 170 - Verificar a existência de serviço de emergência.";
const std::string r24 = "Bloco07 Erro: 171 - Informar atendimento de emergência.";
const std::string r25 = "Bloco12 Erro: 172 - Informar serviços de apoio a diagnose e terapia: imunização.";
const std::string r26 = "Bloco05 Erro: 173 - Informar atendimento ambulatorial.";
const std::string r27 = "Bloco05 Erro: 174 - Verificar as informações do atendimento ambulatorial.";
const std::string r28 = "Bloco13 Erro: 175 - Informar Médico de saúde da Família.";
const std::string r29 = "Bloco03 Erro: 176 - Comissão de controle de infecção hospitalar só existe em estabelecimentos que tem internação.";
const std::string r30 = "Bloco06 Erro: 269 - Se existe o serviço de pronto-atendimento/emergência então registre a oferta de consultorios ou o número de consultas realizadas em 2004 no atendimento ambulatorial.";
const std::string r31 = "Bloco03 Erro: 125 - Verificar informação de prestação de serviços.";
const std::string r32 = "Bloco03 Erro: 126 - Informar número de operadoras.";
const std::string r33 = "Bloco03 Erro: 127 - Informar gerente do plano próprio.";
const std::string r34 = "Bloco03 Erro: 128 - Comparar informações de prestação de serviços com gerente do plano.";
// Rules 35 and 36 have the same wording and differ only in the code, as do rules 37 and 38. Each
// pair fires on the same answers, so a case that breaks one has to expect both.
const std::string r35 = "Bloco03 Erro: 149 - Verificar a existência de serviço de coleta seletiva de resíduos.";
const std::string r36 = "Bloco03 Erro: 150 - Verificar a existência de serviço de coleta seletiva de resíduos.";
const std::string r37 = "Bloco03 Erro: 151 - Verificar a existência de serviço de vigilancia epidemiologica.";
const std::string r38 = "Bloco03 Erro: 152 - Verificar a existência de serviço de vigilancia epidemiologica.";
const std::string r39 = "Bloco03 Erro: 273 - Verificar a consistência das informações sobre o serviço de dispensação de medicamentos.";
// Codes 050A to 050I belong to rules 40 to 48, one for each line of the consultation table. A
// constant's number is therefore 40 plus the place of the letter counted from zero: F is the fifth
// after A, which gives rule 45.
const std::string r40 = "Bloco06 Erro: 050A - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.";
const std::string r45 = "Bloco06 Erro: 050F - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.";
const std::string r48 = "Bloco06 Erro: 050I - Verificar número de consultas no último mês Particular, SUS e Convênios com Total.";
const std::string r49 = "Bloco05 Erro: 178 - Informar consultório Médico.";
const std::string r50 = "Bloco05 Erro: 179 - Informar consultório odontológico.";
// A second lettered run: 180A to 180I are rules 51 to 59, for the same nine lines as rules 40 to
// 48. The letters without a constant here are not expected by any case.
const std::string r51 = "Bloco06 Erro: 180A - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.";
const std::string r56 = "Bloco06 Erro: 180F - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.";
const std::string r58 = "Bloco06 Erro: 180H - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.";
const std::string r59 = "Bloco06 Erro: 180I - Informar dias na semana, turnos de funcionamento e número de consultas para consultórios por especialidades.";
const std::string r60 = "Bloco05 Erro: 181 - Informar atendimento ambulatorial Particular.";
const std::string r61 = "Bloco05 Erro: 182 - Informar atendimento ambulatorial SUS.";
const std::string r62 = "Bloco05 Erro: 183 - Informar atendimento ambulatorial Convênios.";
const std::string r63 = "Bloco05 Erro: 227 - Informar instalação física do Atendimento Ambulatorial.";
const std::string r64 = "Bloco05 Erro: 228 - Verificar a coerência das informações do Atendimento com as informações em Instalações Físicas do Atendimento Ambulatorial.";
const std::string r65 = "Bloco07 Erro: 051 - Verificar atendimentos de emergência realizados Particular, SUS e Convênios com Total.";
const std::string r66 = "Bloco13 Erro: 061 - Informar pessoal de nível superior: odontólogo.";
// 142A to 142L are rules 67 to 78, one for each pair of a total and its SUS part from V0801 with
// V0802 to V0823 with V0824. K is the eleventh pair, V0821 with V0822.
const std::string r67 = "Bloco08 Erro: 142A - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.";
const std::string r77 = "Bloco08 Erro: 142K - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.";
const std::string r78 = "Bloco08 Erro: 142L - O total de salas e consultórios da emergência não deve ser menor do que as disponíveis ao SUS.";
// Rules 79 to 90 go through the same twelve pairs as rules 67 to 78 but look for a missing total,
// not one that is too low. For one pair only one of the two can therefore fire.
const std::string r79 = "Bloco08 Erro: 156A - Verificar o total de salas de emergência.";
// The code ends in a small letter, unlike the rest of its run, and the comparison is exact, so it
// must not be tidied into a capital.
const std::string r90 = "Bloco08 Erro: 156l - Verificar o total de salas de emergência.";
const std::string r91 = "Bloco07 Erro: 157 - Verificar a existência de informações sobre acidentes de transito.";
const std::string r92 = "Bloco07 Erro: 159 - Verificar a existência de informações sobre acidentes de trabalho.";
// Rules 93, 94 and 95 share one wording for the private, SUS and plan payers. The code is the only
// sign of which payer is at odds with the attendances.
const std::string r93 = "Bloco07 Erro: 187 - Verificar a coerência das informações de atendimento com a modalidade de atendimento informado na emergência.";
const std::string r94 = "Bloco07 Erro: 188 - Verificar a coerência das informações de atendimento com a modalidade de atendimento informado na emergência.";
const std::string r95 = "Bloco07 Erro: 189 - Verificar a coerência das informações de atendimento com a modalidade de atendimento informado na emergência.";
const std::string r96 = "Bloco07 Erro: 229 - Verificar a coerência das informações do Atendimento com as informadas em Capacidade Instalada na Emergência.";
const std::string r97 = "Bloco07 Erro: 230 - Verificar a coerência das informações do Atendimento com as informadas em Capacidade Instalada na Emergência.";
const std::string r98 = "Bloco07 Erro: 231 - Informar se existe ou não atendimento para acidentes de transito ou de trabalho.";
const std::string r99 = "Bloco08 Erro: 232 - Informar instalação física da Emergência.";
const std::string r100 = "Bloco24 Erro: 236 - Informar Equipamento Cicladora.";
const std::string r101 = "Bloco09UN Erro: 240 - Informar Serviços de Hemodiálise.";
const std::string r102 = "Bloco09UN Erro: 241 - Informar uso de Cicladora.";
const std::string r103 = "Bloco09UN Erro: 242 - Informar tratamento de água.";
const std::string r104 = "Bloco09UN Erro: 243 - Verificar a coerência das informações do Atendimento com serviços da Unidade de Diálise.";
const std::string r105 = "Bloco09UN Erro: 244 - Verificar a coerência das informações do Atendimento com as salas da Unidade Cirurgica.";
const std::string r106 = "Bloco09UN Erro: 245 - Verificar a coerência das informações do Atendimento com as salas da Unidade Cirurgica.";
const std::string r107 = "Bloco12 Erro: 068 - Informar Centro de Terapia Intensiva.";
const std::string r108 = "Bloco09UN Erro: 070 - Informar UTI/CTI.";
const std::string r109 = "Bloco09UN Erro: 194 - Informar total de camas complementares.";
const std::string r110 = "Bloco09UN Erro: 203 - Verificar atendimento SUS na unidade UTI/CTI.";
const std::string r111 = "Bloco09UN Erro: 246 - Verificar a coerência das informações do Atendimento com as salas e camas complementares da unidade UTI/CTI.";
const std::string r112 = "Bloco09UN Erro: 247 - Verificar a coerência das informações do Atendimento com as salas e camas complementares da unidade UTI/CTI.";
// 253A to 253F are rules 113 to 118, one for each pair of complementary beds from V090403 with
// V090404 to V090413 with V090414, where the SUS part is given and the total is not.
const std::string r113 = "Bloco09UN Erro: 253A - Verifique se o estabelecimento possui camas complementares.";
const std::string r118 = "Bloco09UN Erro: 253F - Verifique se o estabelecimento possui camas complementares.";
// 254A to 254F, rules 119 to 124, take the same six pairs when the total is filled but lower than
// the SUS part.
const std::string r119 = "Bloco09UN Erro: 254A - O total de camas complementares deve ser maior ou igual as disponíveis ao SUS.";
const std::string r124 = "Bloco09UN Erro: 254F - O total de camas complementares deve ser maior ou igual as disponíveis ao SUS.";
// Rules 125 and 126 add up a column and compare it with the total at its foot. The later runs 124
// and 155 work across the columns, existing against SUS, so one wrong figure can break a rule of
// each kind.
const std::string r125 = "Bloco09IN Erro: 052 - Verificar os leitos existêntes por especialidades com o total.";
const std::string r126 = "Bloco09IN Erro: 053 - Verificar leitos disponíveis ao SUS por clínica de especialidades com Total.";
const std::string r127 = "Bloco09UN Erro: 071 - Informar salas de cirurgia ou salas de cirurgia e parto ou recuperação pós-cirúrgica ou UTI/CTI.";
// 072A to 072H are rules 128 to 135, one for each column of the patient movement table. The last
// one deals with admissions, and its wording differs from that for discharges.
const std::string r128 = "Bloco11 Erro: 072A - Verificar no Movimento Geral do Estabelecimento em 2004 o Total de Altas.";
const std::string r135 = "Bloco11 Erro: 072H - Verificar no Movimento Geral do Estabelecimento em 2004 o Total de Internações.";
// 124A to 124S are rules 136 to 154. They cover rooms, wards, cots, complementary beds, beds by
// specialty and the bed total, each time setting the existing quantity against its SUS part.
const std::string r136 = "Bloco09IN Erro: 124A - Quartos e enfermarias disponíveis ao SUS não devem ser maiores que os existentes.";
const std::string r139 = "Bloco09IN Erro: 124D - Quartos e enfermarias disponíveis ao SUS não devem ser maiores que os existentes.";
const std::string r141 = "Bloco09IN Erro: 124F - Quartos e enfermarias disponíveis ao SUS não devem ser maiores que os existentes.";
// The block prefix changes inside the run: the complementary beds, from 124G to 124L, are
// announced under Bloco09UN, and the run returns to Bloco09IN with 124M.
const std::string r142 = "Bloco09UN Erro: 124G - Quartos e enfermarias disponíveis ao SUS não devem ser maiores que os existentes.";
const std::string r147 = "Bloco09UN Erro: 124L - Quartos e enfermarias disponíveis ao SUS não devem ser maiores que os existentes.";
const std::string r148 = "Bloco09IN Erro: 124M - Quartos e enfermarias disponíveis ao SUS não devem ser maiores que os existentes.";
const std::string r153 = "Bloco09IN Erro: 124R - Quartos e enfermarias disponíveis ao SUS não devem ser maiores que os existentes.";
const std::string r154 = "Bloco09IN Erro: 124S - Quartos e enfermarias disponíveis ao SUS não devem ser maiores que os existentes.";
// 155A to 155S are rules 155 to 173 and repeat the pairs of rules 136 to 154 in the same order, so
// the partner of a rule is 19 further on. The first group speaks of a total that is too low and
// this one of a total left blank.
const std::string r155 = "Bloco09IN Erro: 155A - Verificar o total de quartos, berços, camas complementares, leitos hospitalares em relação aos disponíveis ao SUS.";
const std::string r160 = "Bloco09IN Erro: 155F - Verificar o total de quartos, berços, camas complementares, leitos hospitalares em relação aos disponíveis ao SUS.";
// The prefix cannot be worked out from the letter. 155G carries Bloco09IN, although 124G, for the
// same pair of beds, carries Bloco09UN.
const std::string r161 = "Bloco09IN Erro: 155G - Verificar o total de quartos, berços, camas complementares, leitos hospitalares em relação aos disponíveis ao SUS.";
const std::string r166 = "Bloco09UN Erro: 155L - Verificar o total de quartos, berços, camas complementares, leitos hospitalares em relação aos disponíveis ao SUS.";
const std::string r172 = "Bloco09IN Erro: 155R - Verificar o total de quartos, berços, camas complementares, leitos hospitalares em relação aos disponíveis ao SUS.";
const std::string r173 = "Bloco09IN Erro: 155S - Verificar o total de quartos, berços, camas complementares, leitos hospitalares em relação aos disponíveis ao SUS.";
const std::string r174 = "Bloco09IN Erro: 195 - Informar atendimento Particular na internação.";
const std::string r175 = "Bloco09IN Erro: 196 - Informar atendimento SUS na internação.";
const std::string r176 = "Bloco09IN Erro: 197 - Informar atendimento Convênios na internação.";
// Rules 177, 178 and 179 give one text under three codes, for rooms, cots and beds. Answers that
// fill all three groups therefore show the same sentence three times.
const std::string r177 = "Bloco09IN Erro: 201 - Informar atendimento SUS na internação.";
const std::string r178 = "Bloco09IN Erro: 202 - Informar atendimento SUS na internação.";
const std::string r179 = "Bloco09IN Erro: 204 - Informar atendimento SUS na internação.";

// One field value set on top of the questionnaire.
struct Value {
    // Both members are views and own nothing. They are safe to keep in the tables because they are
    // bound to string literals, which last as long as the program; a view of a temporary string
    // would dangle.
    std::string_view field;
    std::string_view value;
};
using Values = std::vector<Value>;

// The second list is placed after the first, and questionnaire applies the values in order, so a
// repeated field ends up with the value from b. That is how a case takes an answer away: joining
// V090501 with an empty text to inPatient blanks the bed that inPatient fills. Overrides must be
// the second argument.
Values join(Values a, const Values& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Blocks 03 and 04 answered so that no rule of the half fires: public
// federal sphere with a matching legal nature, one specialty, one box ticked
// in each service group whose boxes may not all be unticked. Care offered
// (V033) is left blank, so none of the in-patient/out-patient rules applies.
const Values answered{
    {"V031", "1"}, {"V012", "1"}, {"V032", "1"}, {"V034", "1"}, {"V035", "1"}, {"V036A", "1"},
    {"V037", "1"}, {"V037A", "1"}, {"V030801", "T"}, {"V030903", "T"}, {"V031101", "T"},
    {"V0312", "1"}, {"V031301", "T"}, {"V0314", "1"}, {"V031501", "T"}, {"V031701", "T"},
    {"V0318", "T"}, {"V041", "HOSPITAL CENTRAL"},
};
// With in-patient care and what rules 5 to 7 ask for (a room, a bed and its
// total, patient movement and its total, a doctor).
const Values inPatient{
    {"V033", "1"}, {"V090201", "1"}, {"V090501", "1"}, {"V090513", "1"}, {"V110101", "1"},
    {"V110149", "1"}, {"V13001", "1"},
};
// Without in-patient care, with what rules 12 and 14 ask for.
const Values outPatient{{"V033", "2"}, {"V0502", "1"}, {"V13001", "1"}};
// Emergency items, accidents answered and a room, so that ticking a payer
// raises nothing by itself.
const Values emergency{{"V0705A", "1"}, {"V0705B", "4"}, {"V0801", "1"}, {"V070201", "T"}};
// The first consulting-room line of block 06 and a medical consulting room.
const Values consultations{{"V060101", "1"}, {"V0508", "1"}};
// An intensive care room with its service offer in block 12.
const Values intensiveCare{{"V090107", "1"}, {"V1207", "1"}};
// The dialysis payers unticked.
const Values noDialysisPayer{{"PAR_DIA", "F"}, {"SUS_DIA", "F"}, {"CON_DIA", "F"}};

MemoryReader questionnaire(const Values& values)
{
    // The answered values go in first and the case's own after them, so a case can replace any of
    // them, even with a blank. Each call builds a new reader, and nothing carries over from one
    // case to the next.
    MemoryReader reader;
    for (const Value& v : answered)
        reader.set(v.field, v.value);
    for (const Value& v : values)
        reader.set(v.field, v.value);
    return reader;
}

using Outcome = testing::RunOutcome;
using testing::sorted;

// The outcome carries the result, the messages and the number of steps, so one run serves all the
// checks of a case.
Outcome runH1(const FieldReader& reader)
{
    return testing::runCounting(criticaH1(), reader);
}

// The expected messages may be listed in any order because they are sorted before the comparison.
// An empty list is a claim too: it says that no rule of the half fires on these answers.
struct Case {
    const char* what;
    Values values;
    std::vector<std::string> expected;
};

// GoogleTest finds this function by the type of its argument and uses it to show a parameter.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class H1Case : public ::testing::TestWithParam<Case> {};

// The whole half runs over the answered questionnaire plus the case's
// values, so a rule that fires where it should not shows up too.
TEST_P(H1Case, AddsExactlyTheExpectedMessages)
{
    const Case& c = GetParam();
    const Outcome out = runH1(questionnaire(c.values));
    // A set that refuses to run adds no message, which would look like success in the many cases
    // that expect none. The status is therefore checked first and ends the case if it is bad.
    ASSERT_TRUE(out.result.status) << out.result.status.message();
    // Equality catches a message too many as well as one too few, and also one that is added
    // twice.
    EXPECT_EQ(out.messages, sorted(c.expected)) << c.what;
    EXPECT_EQ(out.result.passed, c.expected.empty()) << c.what;
    // The count is the same for a case without messages and for one with several: each rule is
    // stepped through and a broken one does not end the run.
    EXPECT_EQ(out.steps, 179) << c.what;
}

// Blanking one answer is enough for rule 2, and no case needs more than that. A group of boxes
// works differently: it breaks the rule only when every box is F, so V030801 = F with the other 24
// never set passes. A blank V034 raises rule 3 as well, because a blank is not a public legal
// nature either. Legal nature 11 fits both V032 = 3 and V032 = 5. A specialty of 0 counts as
// filled, and so does one given only in the last field.
INSTANTIATE_TEST_SUITE_P(Identification, H1Case, ::testing::Values(
    Case{"answered questionnaire", {}, {}},
    Case{"partly in activity", {{"V031", "2"}}, {}},
    Case{"condition of operation blank: rule 1, not rule 2", {{"V031", ""}}, {r1}},
    Case{"sphere blank", {{"V032", ""}}, {r2}},
    Case{"legal nature blank", {{"V034", ""}}, {r2, r3}},
    Case{"V035 blank", {{"V035", ""}}, {r2}},
    Case{"no specialty", {{"V036A", ""}}, {r2}},
    Case{"only the last specialty", {{"V036A", ""}, {"V036J", "5"}}, {}},
    Case{"specialty 0 is filled", {{"V036A", "0"}}, {}},
    Case{"V037A blank", {{"V037A", ""}}, {r2}},
    Case{"every service box of item 08 unticked",
         {{"V030801", "F"}, {"V030802", "F"}, {"V030803", "F"}, {"V030804", "F"}, {"V030805", "F"},
          {"V030806", "F"}, {"V030807", "F"}, {"V030808", "F"}, {"V030809", "F"}, {"V030810", "F"},
          {"V030811", "F"}, {"V030812", "F"}, {"V030813", "F"}, {"V030814", "F"}, {"V030815", "F"},
          {"V030816", "F"}, {"V030817", "F"}, {"V030818", "F"}, {"V030819", "F"}, {"V030820", "F"},
          {"V030821", "F"}, {"V030822", "F"}, {"V030823", "F"}, {"V030824", "F"}, {"V030825", "F"}},
         {r2}},
    Case{"one box unticked, the others never set: not all unticked", {{"V030801", "F"}}, {}},
    Case{"every box of item 11 unticked",
         {{"V031101", "F"}, {"V031102", "F"}, {"V031103", "F"}, {"V031104", "F"}, {"V031105", "F"},
          {"V031106", "F"}},
         {r2}},
    Case{"every box of item 15 unticked",
         {{"V031501", "F"}, {"V031502", "F"}, {"V031503", "F"}, {"V031504", "F"}, {"V031505", "F"}},
         {r2}},
    Case{"V0312 blank", {{"V0312", ""}}, {r2}},
    Case{"V0314 blank", {{"V0314", ""}}, {r2}},
    Case{"item 17 blank", {{"V031701", ""}}, {r2}},
    Case{"item 17 answered in its second box", {{"V031701", ""}, {"V031702", "T"}}, {}},
    Case{"items 18 and 19 blank", {{"V0318", ""}}, {r2}},
    Case{"block 04 name blank", {{"V041", ""}}, {r2}},
    Case{"public sphere, private legal nature", {{"V034", "5B"}}, {r3}},
    Case{"municipal sphere, legal nature 11", {{"V032", "3"}, {"V034", "11"}}, {}},
    Case{"private sphere, public legal nature", {{"V032", "4"}, {"V034", "1"}}, {r4}},
    Case{"private non-profit, legal nature 11", {{"V032", "5"}, {"V034", "11"}}, {}},
    Case{"private sphere, legal nature 12", {{"V032", "4"}, {"V034", "12"}}, {}}));

// V033 = 1 alone breaks rules 5, 6 and 7, and the year 2004 in V031anoativ lifts only rule 6. In
// "rooms without beds" the room in V090201 stays and the beds are blanked, so rule 5 wants both.
// Payers must all be F to break rule 9: with CON_INT never set there is no message. Codes 126 and
// 125 are put in V036C and V036J, not in the first field, to show that the whole specialty list is
// searched. V012 = 3 lifts the demand for a dentist.
INSTANTIATE_TEST_SUITE_P(InPatientCare, H1Case, ::testing::Values(
    Case{"in-patient care with nothing else: rule 5 once for both bed lists", {{"V033", "1"}},
         {r5, r6, r7}},
    Case{"in activity since 2004: no patient movement asked",
         {{"V033", "1"}, {"V031anoativ", "2004"}}, {r5, r7}},
    Case{"in-patient care answered", inPatient, {}},
    Case{"rooms without beds", join(inPatient, {{"V090501", ""}, {"V090513", ""}}), {r5}},
    Case{"dentistry without dentists", join(inPatient, {{"V036C", "126"}}), {r8}},
    Case{"dentistry, establishment with outsourcing", join(inPatient, {{"V036C", "126"}, {"V012", "3"}}), {}},
    Case{"dentistry with a dentist", join(inPatient, {{"V036C", "126"}, {"V13069", "1"}}), {}},
    Case{"no in-patient payer",
         join(inPatient, {{"PAR_INT", "F"}, {"SUS_INT", "F"}, {"CON_INT", "F"}}), {r9}},
    Case{"one in-patient payer never set", join(inPatient, {{"PAR_INT", "F"}, {"SUS_INT", "F"}}), {}},
    Case{"obstetrics without cots", join(inPatient, {{"V036J", "125"}}), {r11}},
    Case{"obstetrics with cots", join(inPatient, {{"V036J", "125"}, {"V090301", "1"}}), {}},
    Case{"infection control commission with in-patient care", join(inPatient, {{"V030822", "T"}}), {}}));

// Some cases break a second rule as a matter of course. V1020 = T also lacks surgery rooms, hence
// rule 127, and V110101 also lacks its total, hence rule 128. With every payer F, the room that
// outPatient holds in V0502 contradicts them and adds rule 64. Others fill a partner field to
// avoid this: V0823 goes with V0824 and V090513 with V090514, since a SUS part without its total
// would add a message. In the last case V033 is blank, and only rule 127, which does not depend on
// it, is left.
INSTANTIATE_TEST_SUITE_P(WithoutInPatientCare, H1Case, ::testing::Values(
    Case{"without in-patient care and nothing else", {{"V033", "2"}}, {r12, r14}},
    Case{"emergency room counts as a room", {{"V033", "2"}, {"V0824", "1"}, {"V0823", "1"}, {"V13144", "1"}}, {}},
    Case{"without in-patient care answered", outPatient, {}},
    Case{"in-patient payer ticked", join(outPatient, {{"SUS_INT", "T"}}), {r10}},
    Case{"high-complexity service ticked", join(outPatient, {{"V1020", "T"}}), {r13, r127}},
    Case{"high-complexity service unticked", join(outPatient, {{"V1020", "F"}}), {}},
    Case{"patient movement total", join(outPatient, {{"V110156", "1"}}), {r15}},
    Case{"patient movement first item, no total", join(outPatient, {{"V110101", "1"}}), {r15, r128}},
    Case{"dentistry without dental rooms: one message for both lacks",
         join(outPatient, {{"V036A", "126"}}), {r16}},
    Case{"dentistry with a dental room, no dental equipment",
         join(outPatient, {{"V036A", "126"}, {"V0509", "1"}}), {r16}},
    Case{"dentistry with a dental room and equipment",
         join(outPatient, {{"V036A", "126"}, {"V0509", "1"}, {"V2426B", "1"}}), {}},
    Case{"dentistry without emergency service or dental consultations",
         join(outPatient, {{"V036A", "126"}, {"V030811", "F"}}), {r16, r17}},
    Case{"dentistry, establishment with outsourcing",
         join(outPatient, {{"V036A", "126"}, {"V030811", "F"}, {"V012", "3"}}), {}},
    Case{"speech therapy without therapists", join(outPatient, {{"V036A", "112"}}), {r18}},
    Case{"psychology without psychologists", join(outPatient, {{"V036A", "132"}}), {r19}},
    Case{"psychology with a psychologist", join(outPatient, {{"V036A", "132"}, {"V13080", "2"}}), {}},
    Case{"cots", join(outPatient, {{"V090301", "1"}}), {r20}},
    Case{"last bed total", join(outPatient, {{"V090514", "1"}, {"V090513", "1"}}), {r20}},
    Case{"no out-patient nor emergency payer",
         join(outPatient, {{"PAR_AMB", "F"}, {"SUS_AMB", "F"}, {"CON_AMB", "F"},
                           {"PAR_EMG", "F"}, {"SUS_EMG", "F"}, {"CON_EMG", "F"}}),
         {r21, r64}},
    Case{"infection control commission without in-patient care", join(outPatient, {{"V030822", "T"}}), {r29}},
    Case{"care offered blank: none of the care rules",
         {{"V036A", "126"}, {"V036B", "125"}, {"V1020", "T"}, {"V090301", "1"}, {"V110156", "1"}}, {r127}}));

// The base questionnaire already holds 1 in V036A, so setting another field to 1 or 01 is enough
// to make a repetition. The text 01 matches 1 because the codes are compared as numbers. Only
// codes above 0 take part: ten zeros, or two fields with -3, give no message. Pairs are tried
// across the whole list, from first with last to the last two, and several matches still give one
// message.
INSTANTIATE_TEST_SUITE_P(Specialties, H1Case, ::testing::Values(
    Case{"same code in B and F", {{"V036B", "126"}, {"V036F", "126"}}, {r22}},
    Case{"same code in the first and the last", {{"V036J", "1"}}, {r22}},
    Case{"same code in the last two", {{"V036I", "7"}, {"V036J", "7"}}, {r22}},
    Case{"three equal codes: one message", {{"V036B", "1"}, {"V036C", "1"}}, {r22}},
    Case{"codes compared as numbers", {{"V036B", "01"}}, {r22}},
    Case{"different codes", {{"V036B", "2"}, {"V036C", "3"}, {"V036J", "10"}}, {}},
    Case{"zeros are not duplicates",
         {{"V036A", "0"}, {"V036B", "0"}, {"V036C", "0"}, {"V036D", "0"}, {"V036E", "0"},
          {"V036F", "0"}, {"V036G", "0"}, {"V036H", "0"}, {"V036I", "0"}, {"V036J", "0"}},
         {}},
    Case{"negative codes are not duplicates", {{"V036B", "-3"}, {"V036C", "-3"}}, {}}));

// Several rules tell F from never set: V030811 = T breaks rule 24 when the three payers are F, but
// not when they are blank. The cases on waste, surveillance and dispensing rest on the base, where
// V031101, V031301 and V031501 are ticked; ticking the "none" box beside them is the
// contradiction, and unticking V031101 removes it. A manager code must be in range as well as
// filled, so both a blank V0310 and 4 break rule 33. The emergency values are joined so that the
// ticked payer breaks only rule 23.
INSTANTIATE_TEST_SUITE_P(Services, H1Case, ::testing::Values(
    Case{"no emergency service, emergency payer ticked",
         join(emergency, {{"V030811", "F"}, {"PAR_EMG", "T"}}), {r23}},
    Case{"emergency service, no emergency payer",
         {{"V030811", "T"}, {"PAR_EMG", "F"}, {"SUS_EMG", "F"}, {"CON_EMG", "F"}}, {r24}},
    Case{"emergency service, payers never set", {{"V030811", "T"}}, {}},
    Case{"immunisation without its service offer", {{"V030815", "T"}}, {r25}},
    Case{"immunisation with its service offer", {{"V030815", "T"}, {"V1238", "1"}}, {}},
    Case{"out-patient care with nothing in blocks 05 and 06", {{"V030816", "T"}}, {r26}},
    Case{"out-patient care with a room", {{"V030816", "T"}, {"V0502", "1"}}, {}},
    Case{"no out-patient care, a room", {{"V030816", "F"}, {"V0502", "1"}}, {r27}},
    Case{"no out-patient care, last item of block 06", {{"V030816", "F"}, {"V060504", "1"}}, {r27}},
    Case{"family doctors without staff", {{"V030821", "T"}}, {r28}},
    Case{"family doctors, establishment with outsourcing", {{"V030821", "T"}, {"V012", "3"}}, {}},
    Case{"family doctors with staff", {{"V030821", "T"}, {"V13057", "1"}}, {}},
    Case{"emergency service without block 06", {{"V030820", "T"}}, {r30}},
    Case{"emergency service with block 06", join(consultations, {{"V030820", "T"}}), {}},
    Case{"no plan services, operators given", {{"V030902", "F"}, {"V0309OPE", "3"}}, {r31}},
    Case{"plan services without operators", {{"V030902", "T"}}, {r32}},
    Case{"plan services with operators", {{"V030902", "T"}, {"V0309OPE", "3"}}, {}},
    Case{"own plan without manager", {{"V030901", "T"}}, {r33}},
    Case{"own plan, manager code out of range", {{"V030901", "T"}, {"V0310", "4"}}, {r33}},
    Case{"own plan with manager", {{"V030901", "T"}, {"V0310", "3"}}, {}},
    Case{"no own plan, manager given", {{"V030901", "F"}, {"V0310", "1"}}, {r34}},
    Case{"selective collection and none: both codes", {{"V031106", "T"}}, {r35, r36}},
    Case{"no selective collection alone", {{"V031101", "F"}, {"V031106", "T"}}, {}},
    Case{"epidemiological surveillance and none: both codes", {{"V031304", "T"}}, {r37, r38}},
    Case{"dispensing and no dispensing", {{"V031505", "T"}}, {r39}},
    Case{"last kind of dispensing and none",
         {{"V031501", "F"}, {"V031504", "T"}, {"V031505", "T"}}, {r39}}));

INSTANTIATE_TEST_SUITE_P(OutPatient, H1Case, ::testing::Values(
    Case{"consultations above their total",
         join(consultations, {{"V060401", "10"}, {"V060402", "20"}, {"V060403", "30"}, {"V060404", "59"}}), {r40}},
    Case{"consultations without total",
         join(consultations, {{"V060401", "10"}, {"V060402", "20"}, {"V060403", "30"}}), {r40}},
    Case{"consultations equal to their total",
         join(consultations, {{"V060401", "10"}, {"V060402", "20"}, {"V060403", "30"}, {"V060404", "60"}}), {}},
    Case{"total above the consultations",
         join(consultations, {{"V060401", "10"}, {"V060402", "20"}, {"V060403", "30"}, {"V060404", "61"}}), {}},
    // Sums are full width: 70000 is not taken for its 16-bit remainder 4464.
    Case{"40000 + 30000 against 60000",
         join(consultations, {{"V060401", "40000"}, {"V060402", "30000"}, {"V060404", "60000"}}), {r40}},
    Case{"30000 + 30000 + 10000 against 5000",
         join(consultations, {{"V060401", "30000"}, {"V060402", "30000"}, {"V060403", "10000"}, {"V060404", "5000"}}),
         {r40}},
    Case{"parts past 65535 against their sum",
         join(consultations, {{"V060401", "40000"}, {"V060402", "30000"}, {"V060404", "70000"}}), {}},
    Case{"line F in the overflow fields",
         join(consultations, {{"V060109", "1"}, {"V060433", "5"}, {"V060436", "4"}}), {r45}},
    Case{"line I", join(consultations, {{"V060108", "1"}, {"V060429", "2"}, {"V060432", "1"}}), {r48}},
    Case{"medical line without medical room", {{"V060109", "1"}}, {r49}},
    Case{"dental line without dental room", {{"V060107", "1"}}, {r50}},
    Case{"dental line with dental room", {{"V060107", "1"}, {"V0509", "1"}}, {}},
    Case{"line A without consulting rooms", {{"V060301", "1"}}, {r51}},
    Case{"line F without consulting rooms", {{"V060209", "1"}}, {r56}},
    Case{"line H without consulting rooms", {{"V060428", "1"}}, {r58}},
    Case{"line I without consulting rooms", {{"V060208", "1"}}, {r59}},
    Case{"private consultations, private payer unticked",
         join(consultations, {{"V060401", "1"}, {"V060404", "1"}, {"PAR_AMB", "F"}}), {r60}},
    Case{"private consultations, payer never set",
         join(consultations, {{"V060401", "1"}, {"V060404", "1"}}), {}},
    Case{"SUS procedures, SUS payer unticked", {{"V060502", "1"}, {"SUS_AMB", "F"}}, {r61}},
    Case{"plan procedures, plan payer unticked", {{"V060503", "1"}, {"CON_AMB", "F"}}, {r62}},
    Case{"out-patient payer without rooms", {{"SUS_AMB", "T"}}, {r63}},
    Case{"out-patient payer with the last kind of room", {{"SUS_AMB", "T"}, {"V0510", "1"}}, {}},
    Case{"rooms without out-patient payer",
         {{"PAR_AMB", "F"}, {"SUS_AMB", "F"}, {"CON_AMB", "F"}, {"V0510", "1"}}, {r64}}));

// A blank total goes to rules 79 to 90 and a filled one to rules 67 to 78, and 0 is filled, so
// V0821 = 0 with V0822 = 1 breaks rule 77. Without a payer, rule 96 fires on one ticked item, on
// V0705A = 1, on V0705B = 4 or on a room, but not on 2, 5 and an unticked item. The cases with a
// payer start from the emergency values and take one thing away each: the items give rule 97, the
// accident answer 98 and the room 99.
INSTANTIATE_TEST_SUITE_P(Emergency, H1Case, ::testing::Values(
    Case{"emergency items answered, payers never set", emergency, {}},
    Case{"attendances above their total", {{"V070301", "3"}, {"V070302", "4"}, {"V070304", "6"}}, {r65}},
    Case{"attendances equal to their total", {{"V070301", "3"}, {"V070302", "4"}, {"V070304", "7"}}, {}},
    Case{"dental emergency room without dentists", {{"V0817", "1"}}, {r66}},
    Case{"dental emergency room, establishment with outsourcing", {{"V0817", "1"}, {"V012", "3"}}, {}},
    Case{"rooms below the SUS part", {{"V0801", "2"}, {"V0802", "3"}}, {r67}},
    Case{"SUS part without total: rule 79, not rule 67", {{"V0802", "3"}}, {r79}},
    Case{"total 0 is filled", {{"V0821", "0"}, {"V0822", "1"}}, {r77}},
    Case{"total equal to the SUS part", {{"V0819", "5"}, {"V0820", "5"}}, {}},
    Case{"last pair below the SUS part", {{"V0823", "1"}, {"V0824", "2"}}, {r78}},
    Case{"last pair without total (code with a small letter)", {{"V0824", "2"}}, {r90}},
    Case{"no traffic accidents, attendances given", {{"V0705a", "2"}, {"V070503", "1"}}, {r91}},
    Case{"no work accidents, attendances given", {{"V0705B", "5"}, {"V070506", "1"}}, {r92}},
    Case{"private attendances, private payer unticked",
         {{"V070301", "1"}, {"V070304", "1"}, {"PAR_EMG", "F"}}, {r93}},
    Case{"SUS attendances, SUS payer unticked", {{"V070302", "1"}, {"V070304", "1"}, {"SUS_EMG", "F"}}, {r94}},
    Case{"plan attendances, plan payer unticked", {{"V070303", "1"}, {"V070304", "1"}, {"CON_EMG", "F"}}, {r95}},
    Case{"no emergency payer, last emergency item",
         {{"PAR_EMG", "F"}, {"SUS_EMG", "F"}, {"CON_EMG", "F"}, {"V070209", "T"}}, {r96}},
    Case{"no emergency payer, traffic accidents",
         {{"PAR_EMG", "F"}, {"SUS_EMG", "F"}, {"CON_EMG", "F"}, {"V0705A", "1"}}, {r96}},
    Case{"no emergency payer, work accidents",
         {{"PAR_EMG", "F"}, {"SUS_EMG", "F"}, {"CON_EMG", "F"}, {"V0705B", "4"}}, {r96}},
    Case{"no emergency payer, last room",
         {{"PAR_EMG", "F"}, {"SUS_EMG", "F"}, {"CON_EMG", "F"}, {"V0823", "1"}}, {r96}},
    Case{"no emergency payer, no accidents, items unticked",
         {{"PAR_EMG", "F"}, {"SUS_EMG", "F"}, {"CON_EMG", "F"}, {"V0705A", "2"}, {"V0705B", "5"},
          {"V070201", "F"}}, {}},
    Case{"emergency payer, every item unticked",
         join(emergency, {{"SUS_EMG", "T"}, {"V070201", "F"}, {"V070202", "F"}, {"V070203", "F"},
                          {"V070204", "F"}, {"V070205", "F"}, {"V070206", "F"}, {"V070207", "F"},
                          {"V070208", "F"}, {"V070209", "F"}}),
         {r97}},
    Case{"emergency payer, work accidents not answered",
         join(emergency, {{"CON_EMG", "T"}, {"V0705B", ""}}), {r98}},
    Case{"emergency payer without rooms", join(emergency, {{"PAR_EMG", "T"}, {"V0801", ""}}), {r99}},
    Case{"emergency payer with everything", join(emergency, {{"PAR_EMG", "T"}}), {}}));

// V090601 and V090602 count as yes only when they are 1, so with a payer ticked blank and 2 both
// lead to rule 101, and without one both are accepted. A yes leaves V090603 to be answered, and 2
// is an answer: many cases set it just to keep rule 102 quiet. Answering 1 there asks for the
// equipment in V2427 instead. Rule 103 needs all four water treatments to be F, so the cases that
// never set them do not break it. V012 = 3 lifts rules 102 and 103.
INSTANTIATE_TEST_SUITE_P(Dialysis, H1Case, ::testing::Values(
    Case{"cycler in use, no cycler", {{"V090603", "1"}}, {r100}},
    Case{"cycler in use and present", {{"V090603", "1"}, {"V2427", "1"}}, {}},
    Case{"dialysis payer, both answers blank", {{"SUS_DIA", "T"}}, {r101}},
    Case{"dialysis payer, both answers no", {{"SUS_DIA", "T"}, {"V090601", "2"}, {"V090602", "2"}}, {r101}},
    Case{"haemodialysis, cycler not answered", {{"SUS_DIA", "T"}, {"V090601", "1"}}, {r102}},
    Case{"peritoneal dialysis with cycler answered",
         {{"SUS_DIA", "T"}, {"V090602", "1"}, {"V090603", "2"}}, {}},
    Case{"haemodialysis, every water treatment unticked",
         {{"V090601", "1"}, {"V090603", "2"}, {"V09060401", "F"}, {"V09060402", "F"},
          {"V09060403", "F"}, {"V09060404", "F"}},
         {r103}},
    Case{"haemodialysis, outsourcing establishment", {{"V090601", "1"}, {"V012", "3"}}, {}},
    Case{"no payer: blank and no", join(noDialysisPayer, {{"V090602", "2"}}), {}},
    Case{"no payer: no and blank", join(noDialysisPayer, {{"V090601", "2"}}), {}},
    Case{"no payer: blank and yes", join(noDialysisPayer, {{"V090602", "1"}, {"V090603", "2"}}), {r104}},
    Case{"no payer: yes and blank", join(noDialysisPayer, {{"V090601", "1"}, {"V090603", "2"}}), {r104}},
    Case{"no payer: yes and no",
         join(noDialysisPayer, {{"V090601", "1"}, {"V090602", "2"}, {"V090603", "2"}}), {r104}},
    Case{"no payer: both no", join(noDialysisPayer, {{"V090601", "2"}, {"V090602", "2"}}), {}},
    Case{"no payer: both blank", noDialysisPayer, {}}));

// The room in V090107 asks for two things, the offer in V1207 (rule 107) and complementary beds
// (rule 109); intensiveCare supplies the first, so the cases that use it speak only of beds. Rule
// 112 fires when a payer lacks either the room or the beds. A SUS part without its total breaks
// one rule in each of two runs, as V090414 alone gives 118 and 166, and a total that is too low
// gives 124 and 147. Of the high-complexity boxes V1004 and V1039 call for surgery rooms, while
// V1001 does not.
INSTANTIATE_TEST_SUITE_P(SurgeryAndIntensiveCare, H1Case, ::testing::Values(
    Case{"no surgery payer, recovery room",
         {{"PAR_CIR", "F"}, {"SUS_CIR", "F"}, {"CON_CIR", "F"}, {"V090106", "1"}}, {r105}},
    Case{"surgery payer without rooms", {{"PAR_CIR", "T"}}, {r106}},
    Case{"intensive care room alone", {{"V090107", "1"}}, {r107, r109}},
    Case{"intensive care room, establishment with outsourcing", {{"V090107", "1"}, {"V012", "3"}}, {}},
    Case{"intensive care with beds and service offer",
         join(intensiveCare, {{"V090413", "1"}}), {}},
    Case{"complementary beds without intensive care room", {{"V090413", "1"}}, {r108}},
    Case{"SUS complementary beds without total, SUS payer unticked",
         {{"V090414", "1"}, {"SUS_UTI", "F"}}, {r110, r118, r166}},
    Case{"no intensive care payer, room and beds",
         join(intensiveCare, {{"V090403", "1"}, {"PAR_UTI", "F"}, {"SUS_UTI", "F"}, {"CON_UTI", "F"}}), {r111}},
    Case{"intensive care payer without complementary beds",
         join(intensiveCare, {{"PAR_UTI", "T"}}), {r109, r112}},
    Case{"intensive care payer without room",
         {{"CON_UTI", "T"}, {"V090403", "1"}}, {r108, r112}},
    Case{"SUS part without total: rules 113 and 161", {{"V090404", "2"}}, {r113, r161}},
    Case{"total below SUS part: rules 119 and 142",
         join(intensiveCare, {{"V090403", "1"}, {"V090404", "2"}}), {r119, r142}},
    Case{"last pair below SUS part: rules 124 and 147",
         join(intensiveCare, {{"V090413", "1"}, {"V090414", "2"}}), {r124, r147}},
    Case{"last pair without total: rules 118 and 166", {{"V090414", "2"}}, {r118, r166}},
    Case{"high-complexity service without surgery rooms", {{"V1004", "T"}}, {r127}},
    Case{"last high-complexity box without surgery rooms", {{"V1039", "T"}}, {r127}},
    Case{"first high-complexity box is not counted", {{"V1001", "T"}}, {}},
    Case{"high-complexity service with rooms",
         {{"V1004", "T"}, {"V090102", "1"}, {"V090106", "1"}}, {}},
    Case{"high-complexity service, establishment with outsourcing", {{"V1004", "T"}, {"V012", "3"}}, {}}));

// Parts may reach the total but not pass it: 10 + 5 breaks rule 125 against 14 and passes against
// 15 and 16. In the negative case the sum is 10, above 6, where plain addition would give 5 and
// pass; rule 148 joins in because -5 is also below the blank SUS part. The SUS cases fill the
// existing beds with equal figures so that only the SUS column is at odds. V090512 alone breaks
// two rules, since it has neither an existing quantity beside it nor a SUS total below it.
INSTANTIATE_TEST_SUITE_P(BedsAndMovement, H1Case, ::testing::Values(
    Case{"beds above their total", {{"V090501", "10"}, {"V090503", "5"}, {"V090513", "14"}}, {r125}},
    Case{"beds equal to their total", {{"V090501", "10"}, {"V090503", "5"}, {"V090513", "15"}}, {}},
    Case{"beds below their total", {{"V090501", "10"}, {"V090503", "5"}, {"V090513", "16"}}, {}},
    // Only parts above 0 are added: -5 does not lower the sum to 5.
    Case{"a negative part adds nothing",
         {{"V090501", "-5"}, {"V090503", "10"}, {"V090513", "6"}}, {r125, r148}},
    Case{"SUS beds above their total",
         {{"V090501", "3"}, {"V090503", "4"}, {"V090513", "7"}, {"V090502", "3"}, {"V090504", "4"},
          {"V090514", "6"}},
         {r126}},
    Case{"SUS beds equal to their total",
         {{"V090501", "3"}, {"V090503", "4"}, {"V090513", "7"}, {"V090502", "3"}, {"V090504", "4"},
          {"V090514", "7"}},
         {}},
    Case{"discharges without total", {{"V110101", "1"}}, {r128}},
    Case{"discharges equal to their total", {{"V110101", "3"}, {"V110141", "4"}, {"V110149", "7"}}, {}},
    Case{"discharges above their total", {{"V110101", "3"}, {"V110141", "4"}, {"V110149", "6"}}, {r128}},
    Case{"admissions without total", {{"V110148", "5"}}, {r135}},
    Case{"admissions past 65535 against 60000",
         {{"V110108", "40000"}, {"V110116", "30000"}, {"V110156", "60000"}}, {r135}},
    Case{"rooms below the SUS part", {{"V090201", "2"}, {"V090202", "3"}}, {r136}},
    Case{"wards below the SUS part", {{"V090207", "1"}, {"V090208", "2"}}, {r139}},
    Case{"cots below the SUS part", {{"V090303", "1"}, {"V090304", "2"}}, {r141}},
    Case{"last specialty below the SUS part",
         {{"V090511", "1"}, {"V090512", "2"}, {"V090513", "5"}, {"V090514", "5"}}, {r153}},
    Case{"bed total below the SUS total", {{"V090513", "1"}, {"V090514", "2"}}, {r154}},
    Case{"SUS rooms without total", {{"V090202", "1"}}, {r155}},
    Case{"SUS cots without total", {{"V090304", "1"}}, {r160}},
    Case{"SUS beds of the last specialty without total", {{"V090512", "1"}}, {r126, r172}},
    Case{"SUS bed total without total", {{"V090514", "1"}}, {r173}}));

// V1038 and V1039 also call for surgery rooms, so V090102 and V090106 are filled there to keep
// rule 127 out of the result; V1001 needs neither. In the last two cases each SUS quantity has an
// existing quantity of 1 beside it, which satisfies the rules that compare the pair. The two
// questionnaires differ only in SUS_INT, so the three messages of the first come from the unticked
// payer.
INSTANTIATE_TEST_SUITE_P(InPatientPayers, H1Case, ::testing::Values(
    Case{"private high-complexity service, private payer unticked",
         {{"V1001", "T"}, {"PAR_INT", "F"}}, {r174}},
    Case{"private high-complexity service, outsourcing establishment",
         {{"V1001", "T"}, {"PAR_INT", "F"}, {"V012", "3"}}, {}},
    Case{"SUS high-complexity service, SUS payer unticked",
         {{"V1038", "T"}, {"SUS_INT", "F"}, {"V090102", "1"}, {"V090106", "1"}}, {r175}},
    Case{"plan high-complexity service, plan payer unticked",
         {{"V1039", "T"}, {"CON_INT", "F"}, {"V090102", "1"}, {"V090106", "1"}}, {r176}},
    Case{"SUS rooms, cots and beds, SUS payer unticked: three codes",
         {{"SUS_INT", "F"}, {"V090201", "1"}, {"V090202", "1"}, {"V090303", "1"}, {"V090304", "1"},
          {"V090513", "1"}, {"V090514", "1"}},
         {r177, r178, r179}},
    Case{"SUS rooms, cots and beds, SUS payer ticked",
         {{"SUS_INT", "T"}, {"V090201", "1"}, {"V090202", "1"}, {"V090303", "1"}, {"V090304", "1"},
          {"V090513", "1"}, {"V090514", "1"}},
         {}}));

// Names are compared without regard to case because conditions may spell a field either way, as
// V036a and V036A. The comparison takes both ends of both names, so names of different length are
// unequal and a name that merely begins like another does not match.
bool hasField(const store::TableSchema& table, std::string_view name)
{
    const auto same = [name](const paradox::FieldDef& f) {
        return std::equal(f.name.begin(), f.name.end(), name.begin(), name.end(), [](char a, char b) {
            // The cast is needed because toupper is undefined for a negative char, which an
            // accented letter can be.
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        });
    };
    return std::any_of(table.def.fields.begin(), table.def.fields.end(), same);
}

// Every condition compiles and every field it names is a field of the table
// it is read from.
TEST(CriticaH1, CompilesEveryRowOverSchemaFields)
{
    const CompiledSet& c = compiled(criticaH1());
    // The fault messages are gathered before the assertion, so one failing run shows every
    // condition that does not compile and not just the first.
    std::string errors;
    for (const auto& e : c.faults)
        errors += e.message() + "\n";
    ASSERT_TRUE(c.ok()) << errors;
    // The compiled rules stand at the same index as the rules they come from. The sizes must agree
    // before the loop uses one index for both lists.
    ASSERT_EQ(c.rules.size(), criticaH1().rules.size());
    for (std::size_t i = 0; i < c.rules.size(); ++i) {
        const int n = criticaH1().rules[i].n;
        // A rule without fields would slip through the inner loop unchecked, so that is reported
        // on its own.
        EXPECT_FALSE(c.rules[i].fields.empty()) << "rule " << n;
        for (const FieldRef& f : c.rules[i].fields) {
            // A field without a table belongs to the owner of its name, while a table given by
            // name may be unknown. Both results are brought to one optional type so that the check
            // below covers them alike.
            const std::optional<store::TableId> table =
                f.table.empty() ? std::optional<store::TableId>(store::TabelaDoCampo(f.field)) : store::findTable(f.table);
            // This has to stop the test, because the next line looks inside the optional.
            ASSERT_TRUE(table.has_value()) << "rule " << n << ": " << f.table;
            EXPECT_TRUE(hasField(store::tableSchema(*table), f.field))
                << "rule " << n << ": " << f.field << " not in " << store::tableSchema(*table).name;
        }
    }
}

// The names r1 to r179 used above rest on the numbering checked here: a rule inserted in the
// middle would shift all that follow and make the names misleading.
TEST(CriticaH1, HasItsRulesInRunOrderOneStepEach)
{
    const RuleSet& set = criticaH1();
    EXPECT_EQ(set.name, "CriticaH1");
    ASSERT_EQ(set.rules.size(), 179u);
    int steps = 0;
    for (std::size_t i = 0; i < set.rules.size(); ++i) {
        // Numbers run from 1 without a gap or a repeat, in the order in which the rules are
        // stored.
        EXPECT_EQ(set.rules[i].n, static_cast<int>(i) + 1);
        steps += set.rules[i].steps;
    }
    // The steps add up to the number of rules, which is the figure the other tests of this set
    // expect from a full run.
    EXPECT_EQ(steps, 179);
    EXPECT_TRUE(set.groups.empty());
}

// Deactivated or extinct: nothing runs, whatever the answers say.
TEST(CriticaH1, DeactivatedOrExtinctRunsNoRule)
{
    for (const char* condition : {"3", "4"}) {
        // V032 is blanked and V0802 given without a total, which would break rules 2 and 79 in an
        // active establishment. An empty list therefore comes from V031 and not from answers
        // without fault.
        const Outcome out = runH1(questionnaire({{"V031", condition}, {"V032", ""}, {"V0802", "3"}}));
        EXPECT_TRUE(out.result.passed) << condition;
        // passed is also true after a full run without messages; gated and the step count of 0
        // show that the rules were not run at all.
        EXPECT_TRUE(out.result.gated) << condition;
        EXPECT_TRUE(out.messages.empty()) << condition;
        EXPECT_EQ(out.steps, 0) << condition;
    }
}

// Every broken rule adds its message; none stops the run.
TEST(CriticaH1, ABlankQuestionnaireInActivityAsksForBlocks03And04)
{
    // The reader is filled directly and not through questionnaire, so the answers for blocks 03
    // and 04 are absent.
    MemoryReader reader;
    reader.set("V031", "1");
    const Outcome out = runH1(reader);
    EXPECT_FALSE(out.result.passed);
    // Rule 3 stays silent although V034 is blank, because V032 is blank too and there is no public
    // sphere to compare it with. Many missing answers still make one message, since a single rule
    // covers both blocks.
    EXPECT_EQ(out.messages, std::vector<std::string>{r2});
    EXPECT_EQ(out.steps, 179);
}

TEST(CriticaH1, ManyBrokenRulesAllReport)
{
    // Five changes give seven messages. V090404 without its total breaks rules 113 and 161, and
    // V031106 beside the V031101 ticked in the base breaks 35 and 36. The blank V031 raises rule 1
    // but does not stop the rest, unlike 3 or 4, so all 179 steps are taken.
    const Outcome out = runH1(questionnaire({{"V031", ""}, {"V0802", "3"}, {"V0824", "2"}, {"V090404", "2"},
                                             {"V031106", "T"}}));
    EXPECT_EQ(out.messages, sorted({r1, r79, r90, r113, r161, r35, r36}));
    EXPECT_EQ(out.steps, 179);
}

} // namespace
} // namespace orv::check
// clang-format on
