// The hospital form's second half over an in-memory questionnaire: each case
// sets a few fields on an otherwise blank questionnaire in activity and
// asserts the exact messages the whole set adds, so that a rule firing where
// it should not shows up as well as one that stays silent.
#include "check/engine.h"
#include "check/memory_reader.h"
#include "check/rule.h"
#include "testing/rules_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// Hand-laid tables: one row per entry, aligned for reading.
// clang-format off

namespace orv::check {
namespace {

// The messages the cases expect, as the list shows them (named by rule).
const std::string rule1 = "Bloco09IN Erro: 205 - Informar atendimento Particular na internação.";
// The number in a constant's name is the rule's 1-based place in the set, not the printed error
// code: the second rule prints 206. A number without a constant is a rule that no case here
// expects to fire.
const std::string rule2 = "Bloco09IN Erro: 206 - Informar atendimento SUS na internação.";
// Five rooms in V090201 with no bed total give this message; adding V090513 = 5 silences it.
const std::string rule4 = "Bloco09IN Erro: 209 - Informar total de leitos.";
// All three payers must hold 'F'. A payer never set is not 'F', so PAR_INT and SUS_INT at 'F' with
// CON_INT unset give nothing. Several signs of in-patient care together, such as rooms and a
// ticked V1001, still give the message once.
const std::string rule5 = "Bloco09IN Erro: 248 - Verificar a coerência das informações do Atendimento com as informações do bloco Internação e bloco Serviços de Alta Complexidade.";
// A ticked payer with neither rooms nor beds gives this message and rule7 together, so cases that
// tick a payer and leave both out must expect the two.
const std::string rule6 = "Bloco09IN Erro: 249 - Informar quartos e enfermarias.";
const std::string rule7 = "Bloco09IN Erro: 251 - Informar leitos para estabelecimentos com internação.";
// Two conditions meet here: the service is offered inside, and V012 is '1' or '2'. V1211 = 2 fires
// for a single establishment, but the same answer with V012 = 3 is silent, and so is V1210 = 3
// alone.
const std::string rule8 = "Bloco20 Erro: 084 - Informar equipamento por métodos gráficos: Eletrocardiografo.";
const std::string rule9 = "Bloco20 Erro: 085 - Informar equipamento por métodos gráficos : Eletroencefalografo.";
// The type comes from T_0104's copy of V012. A header of '3' beside a copy of '1' fires, and the
// reverse is silent, so a case must set both places to fix the type for every rule.
const std::string rule10 = "Bloco19 Erro: 086 - Informar equipamento por métodos óticos : Endoscópio digestivo.";
const std::string rule11 = "Bloco19 Erro: 087 - Informar equipamento por métodos óticos: Endoscopio de vias urinárias.";
// Unlike the two rules before it, this one takes the type from the header, so the same pair of
// differing V012 values gives the opposite result.
const std::string rule12 = "Bloco19 Erro: 088 - Informar equipamento por métodos óticos : Endoscopio de vias respiratórias.";
// Only the offer '1' counts for this rule: V1225 = 2 with V1227 = 4 is silent. The establishment
// type plays no part.
const std::string rule13 = "Bloco13 Erro: 089 - Informar pessoal de nível superior: Fisioterapeuta ou outras especialidades médicas.";
const std::string rule14 = "Bloco13 Erro: 090 - Informar pessoal de nível superior: Fonoaudiologo ou outras especialidades médicas.";
// V1243 = 1 without staff or gamma camera gives this message and rule16. With V012 = 3 in both
// places only this one remains, because the staff rule does not look at the type.
const std::string rule15 = "Bloco13 Erro: 091 - Informar pessoal de nível superior: Outras especialidades médicas ou radiologista.";
const std::string rule16 = "Bloco17 Erro: 092 - Informar equipamento de diagnóstico por imagem: Gama Camara.";
const std::string rule17 = "Bloco17 Erro: 210 - Informar equipamentos de Raio X.";
const std::string rule18 = "Bloco17 Erro: 211 - Informar equipamentos de Raio X Odontológico.";
const std::string rule19 = "Bloco17 Erro: 212 - Informar equipamentos de Ressonância Magnética.";
const std::string rule20 = "Bloco17 Erro: 213 - Informar equipamentos de Tomografia.";
const std::string rule21 = "Bloco24 Erro: 214 - Informar equipamento de Hemodiálise.";
const std::string rule22 = "Bloco21 Erro: 215 - Informar equipamentos para Terapia por Radiação.";
const std::string rule23 = "Bloco24 Erro: 216 - Informar equipamento ND YAG Laser.";
const std::string rule24 = "Bloco17 Erro: 217 - Informar equipamento de Litotripsia.";
// Dialysis answered '2' and dialysis never answered both fire; a '1' in V090601 or V090602 is
// enough to silence it. Most of these cases set V012 to '3' so that the haemodialysis equipment
// rule, rule21, stays out of the result.
const std::string rule25 = "Bloco09UN Erro: 221 - Informar Serviços na Unidade de Diálise.";
// The unit's SUS_DIA must be 'F' to fire. Left unset it is silent, as with the in-patient payers.
const std::string rule26 = "Bloco09UN Erro: 263 - Se existe a oferta de serviço da Terapia Renal Substitutiva na modalidade SUS então na Unidade de Terapia Renal Substitutiva registre o atendimento pelo SUS.";
const std::string rule32 = "Bloco17 Erro: 270 - Se existe o serviço de mamografia então informe o total de mamógrafos.";
// The rule adds up two breakdowns of the same staff and wants equal sums: 2 + 3 against 4 + 1 + 0
// is 5 on both sides and passes. A sum cut to 16 bits would turn 70000 into 4464 and wrongly agree
// with V13004 = 4464.
const std::string rule33 = "Bloco13 Erro: 098A - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.";
// The letters follow the order of the rules: A is rule 33, so O, fourteen letters on, is rule 47.
const std::string rule47 = "Bloco13 Erro: 098O - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.";
const std::string rule55 = "Bloco13 Erro: 098W - Verificar os totais de pessoal de saúde nível superior com vínculo com o estabelecimento com jornada de trabalho.";
// V1401 = 10 alone gives only this message, while V1404 = 3 alone also gives rule73: schooling
// entered with no staff by link breaks both rules.
const std::string rule57 = "Bloco14 Erro: 101A - Verificar os totais de pessoal de saúde nível técnico/auxiliar vínculo com o estabelecimento com escolaridade.";
const std::string rule58 = "Bloco14 Erro: 101B - Verificar os totais de pessoal de saúde nível técnico/auxiliar vínculo com o estabelecimento com escolaridade.";
const std::string rule64 = "Bloco14 Erro: 101H - Verificar os totais de pessoal de saúde nível técnico/auxiliar vínculo com o estabelecimento com escolaridade.";
const std::string rule73 = "Bloco14 Erro: 103A - Verificar as informações de pessoal de saúde nível técnico/auxiliar vínculo com o estabelecimento com escolaridade.";
const std::string rule74 = "Bloco14 Erro: 103B - Verificar as informações de pessoal de saúde nível técnico/auxiliar vínculo com o estabelecimento com escolaridade.";
// By its place this would be 103H, eight rules from 103A, but the text carries no letter. The
// constant keeps it that way because the comparison is exact.
const std::string rule80 = "Bloco14 Erro: 103 - Verificar as informações de pessoal de saúde nível técnico/auxiliar vínculo com o estabelecimento com escolaridade.";
// With V1701 = 2 and V1702 = 3 the SUS part exceeds the total, and the empty age items add up to 0
// instead of 2, so rule105 fires as well.
const std::string rule89 = "Bloco17 Erro: 104A - O número de equipamentos de diagnóstico por imagem disponíveis ao SUS não deve ser maior que os existentes.";
const std::string rule105 = "Bloco17 Erro: 105A - O total de equipamentos de diagnóstico por imagem por tempo de fabricação deve ser igual aos existentes.";
// This rule is for a SUS part beside a blank total. A total of '0' counts as filled: V1701 = 0
// with V1702 = 1 gives rule89 instead.
const std::string rule121 = "Bloco17 Erro: 107A - Verificar se existem equipamentos de diagnóstico por imagem.";
const std::string rule143 = "Bloco19 Erro: 109A - Informar equipamentos por métodos óticos existentes.";
const std::string rule151 = "Bloco20 Erro: 111A - Informar equipamentos por métodos gráficos existentes.";
// The age items must add up to the total: 1 + 1 against V2101 = 3 fires. An age item of '0' with
// no total is silent.
const std::string rule153 = "Bloco21 Erro: 112A - O total de equipamentos para terapia por radiação por tempo de fabricação deve ser igual aos existentes.";
// The two blanks after the hyphen belong to the expected text; closing them up would make the
// comparison fail.
const std::string rule161 = "Bloco21 Erro: 115A -  Informar equipamentos para terapia por radiação existentes.";
const std::string rule164 = "Bloco21 Erro: 115D -  Informar equipamentos para terapia por radiação existentes.";
const std::string rule181 = "Bloco22 Erro: 119A - Informar equipamentos para manutenção da vida existentes.";
const std::string rule194 = "Bloco24 Erro: 122B - O total de outros equipamentos por tempo de fabricação deve ser igual aos existentes.";
// One ND YAG laser in V2431 satisfies rule23, but its age items are still blank, so this message
// takes over.
const std::string rule196 = "Bloco24 Erro: 122D - O total de outros equipamentos por tempo de fabricação deve ser igual aos existentes.";
const std::string rule200 = "Bloco24 Erro: 123D - O número de outros equipamentos disponíveis ao SUS não deve ser maior que os existentes.";
// V2422A = 1 with V2423A = 2 gives this message because 2 exceeds 1, and rule194 because the blank
// age items do not make 1.
const std::string rule208 = "Bloco24 Erro: 123L - O número de outros equipamentos disponíveis ao SUS não deve ser maior que os existentes.";
const std::string rule212 = "Bloco22 Erro: 223A - Verificar as informações de total dos Equipamentos para manutenção da Vida .";
const std::string rule227 = "Bloco24 Erro: 224D - Verificar as informações de total de Outros Equipamentos .";
const std::string rule235 = "Bloco24 Erro: 224L - Verificar as informações de total de Outros Equipamentos .";
const std::string rule239 = "Bloco19 Erro: 225A - Verificar as informações de total de Equipamentos por métodos óticos.";
const std::string rule245 = "Bloco20 Erro: 226A - Verificar as informações de total de Equipamentos por métodos Gráficos.";

// One field value; `table` set: what a direct read from that table sees.
struct Value {
    std::string_view field;
    std::string_view value;
    // The default lets most entries be written as a pair of field and value. The views do not own
    // their text, so it must outlive the Value; the cases use string literals.
    std::string_view table = {};
};

// A questionnaire in activity, of a single establishment (V012 '1' in the
// header and in the copy of T_0104), with the given values on top.
MemoryReader questionnaire(const std::vector<Value>& values)
{
    MemoryReader reader;
    reader.set("V031", "1");
    reader.set("V012", "1");
    // V012 is set twice because a direct read from T_0104 is kept apart from a plain read. Without
    // this line, the rules that read the copy would not see a single establishment.
    reader.setIn("T_0104", "V012", "1");
    // The case's values go in last, since cases that give V031 or V012 again rely on replacing the
    // defaults set above.
    for (const Value& v : values) {
        if (v.table.empty())
            reader.set(v.field, v.value);
        else
            reader.setIn(v.table, v.field, v.value);
    }
    return reader;
}

using Outcome = testing::RunOutcome;
using testing::sorted;

Outcome runH2(const FieldReader& reader)
{
    return testing::runCounting(criticaH2(), reader);
}

struct Case {
    const char* what;
    std::vector<Value> values;
    std::vector<std::string> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class H2Case : public ::testing::TestWithParam<Case> {};

// Each case checks the messages, the passed flag and the step count, so a run that stops early
// cannot look like a questionnaire without errors.
TEST_P(H2Case, AddsExactlyTheExpectedMessages)
{
    const Case& c = GetParam();
    const Outcome out = runH2(questionnaire(c.values));
    ASSERT_TRUE(out.result.status) << out.result.status.message();
    // The expected messages are sorted first, so a case may list them by rule number. For a single
    // establishment with every offer, the list starts with rule8 of Bloco20, yet rule25 of
    // Bloco09UN sorts to the front.
    EXPECT_EQ(out.messages, sorted(c.expected)) << c.what;
    EXPECT_EQ(out.result.passed, c.expected.empty()) << c.what;
    // Each of the 246 rules counts one step, whether or not it adds a message.
    EXPECT_EQ(out.steps, 246) << c.what;
}

// In-patient care against payers, rooms, beds and patient movement.
INSTANTIATE_TEST_SUITE_P(InPatient, H2Case, ::testing::Values(
    Case{"blank questionnaire", {}, {}},
    Case{"private patients moved, private payer unticked", {{"V110105", "3"}, {"PAR_INT", "F"}}, {rule1}},
    Case{"SUS patients moved, SUS payer unticked", {{"V110154", "3"}, {"SUS_INT", "F"}}, {rule2}},
    Case{"payer box never set equals neither T nor F", {{"V110105", "3"}}, {}},
    Case{"ticked payer without rooms and beds", {{"V110105", "3"}, {"PAR_INT", "T"}}, {rule6, rule7}},
    Case{"rooms without total of beds", {{"V090201", "5"}}, {rule4}},
    Case{"rooms with total of beds", {{"V090201", "5"}, {"V090513", "5"}}, {}},
    Case{"no payer, rooms and a high-complexity service: one message",
         {{"PAR_INT", "F"}, {"SUS_INT", "F"}, {"CON_INT", "F"}, {"V090201", "2"}, {"V090513", "2"},
          {"V1001", "T"}},
         {rule5}},
    Case{"no payer, last high-complexity box (overflow table)",
         {{"PAR_INT", "F"}, {"SUS_INT", "F"}, {"CON_INT", "F"}, {"V1039", "T"}}, {rule5}},
    Case{"no payer, last patient movement item",
         {{"PAR_INT", "F"}, {"SUS_INT", "F"}, {"CON_INT", "F"}, {"V110201", "1"}}, {rule5}},
    Case{"no payer, unticked high-complexity box",
         {{"PAR_INT", "F"}, {"SUS_INT", "F"}, {"CON_INT", "F"}, {"V1020", "F"}}, {}},
    Case{"one payer never set: not 'no payer'",
         {{"PAR_INT", "F"}, {"SUS_INT", "F"}, {"V1001", "T"}}, {}},
    Case{"SUS payer with rooms, beds and total",
         {{"SUS_INT", "T"}, {"V090201", "1"}, {"V090501", "1"}, {"V090513", "1"}}, {}},
    Case{"SUS payer alone", {{"SUS_INT", "T"}}, {rule6, rule7}}));

// Service offers of block 12 against the equipment, the staff and the units.
INSTANTIATE_TEST_SUITE_P(ServiceOffers, H2Case, ::testing::Values(
    Case{"ECG offered own outside: not counted", {{"V1210", "3"}}, {}},
    Case{"ECG outsourced inside, no ECG", {{"V1210", "3"}, {"V1211", "2"}}, {rule8}},
    Case{"ECG offered by an establishment with outsourcing",
         {{"V1211", "2"}, {"V012", "3"}, {"V012", "3", "T_0104"}}, {}},
    Case{"ECG offered and present", {{"V1211", "2"}, {"V2001", "1"}}, {}},
    Case{"EEG offered by an outsourced establishment",
         {{"V1213", "1"}, {"V012", "2"}, {"V012", "2", "T_0104"}}, {rule9}},
    // Rows 10 and 11 take the type from T_0104, row 12 from the header.
    Case{"digestive endoscopy: type read from T_0104, not the header",
         {{"V1216", "1"}, {"V012", "3"}, {"V012", "1", "T_0104"}}, {rule10}},
    Case{"digestive endoscopy: header '1' does not count",
         {{"V1216", "1"}, {"V012", "1"}, {"V012", "3", "T_0104"}}, {}},
    Case{"urinary endoscopy: type read from T_0104",
         {{"V1219", "2"}, {"V012", "3"}, {"V012", "2", "T_0104"}}, {rule11}},
    Case{"respiratory endoscopy: type read from the header",
         {{"V1222", "1"}, {"V012", "1"}, {"V012", "3", "T_0104"}}, {rule12}},
    Case{"respiratory endoscopy: T_0104 '1' does not count",
         {{"V1222", "1"}, {"V012", "3"}, {"V012", "1", "T_0104"}}, {}},
    Case{"physiotherapy own inside, no staff", {{"V1225", "1"}}, {rule13}},
    Case{"physiotherapy outsourced: only '1' counts", {{"V1225", "2"}, {"V1227", "4"}}, {}},
    Case{"physiotherapy with physiotherapists", {{"V1225", "1"}, {"V13037", "1"}, {"V13040", "1"}}, {}},
    Case{"nuclear medicine own inside", {{"V1243", "1"}}, {rule15, rule16}},
    Case{"staff rule ignores the establishment type",
         {{"V1243", "1"}, {"V012", "3"}, {"V012", "3", "T_0104"}}, {rule15}},
    Case{"nuclear medicine outsourced inside", {{"V1245", "2"}}, {rule16}},
    Case{"nuclear medicine with staff and gamma camera",
         {{"V1243", "1"}, {"V13091", "1"}, {"V13094", "1"}, {"V1701", "1"}, {"V1703", "1"}}, {}},
    Case{"renal therapy outsourced inside, no haemodialysis equipment", {{"V1264", "2"}}, {rule21}},
    Case{"ND YAG laser: any offer counts", {{"V12100", "4"}}, {rule23}},
    Case{"ND YAG laser, establishment with outsourcing",
         {{"V12102", "1"}, {"V012", "3"}, {"V012", "3", "T_0104"}}, {}},
    Case{"ND YAG laser present, age items missing", {{"V12100", "4"}, {"V2431", "1"}}, {rule196}},
    Case{"renal therapy without dialysis answered yes",
         {{"V1264", "1"}, {"V090601", "2"}, {"V012", "3"}, {"V012", "3", "T_0104"}}, {rule25}},
    Case{"renal therapy, dialysis never answered",
         {{"V1264", "1"}, {"V012", "3"}, {"V012", "3", "T_0104"}}, {rule25}},
    Case{"renal therapy with haemodialysis",
         {{"V1264", "1"}, {"V090601", "1"}, {"V012", "3"}, {"V012", "3", "T_0104"}}, {}},
    Case{"renal therapy with peritoneal dialysis",
         {{"V1264", "1"}, {"V090601", "2"}, {"V090602", "1"}, {"V012", "3"}, {"V012", "3", "T_0104"}},
         {}},
    Case{"renal therapy for SUS, unit does not attend SUS",
         {{"V1264", "1"}, {"V090601", "1"}, {"SUS_DIA", "F"}, {"V012", "3"}, {"V012", "3", "T_0104"}},
         {rule26}},
    Case{"renal therapy for SUS, unit payer never set",
         {{"V1264", "1"}, {"V090601", "1"}, {"V012", "3"}, {"V012", "3", "T_0104"}}, {}}));

// Staff totals of blocks 13 and 14.
INSTANTIATE_TEST_SUITE_P(Staff, H2Case, ::testing::Values(
    Case{"two breakdowns agree, blanks and zero add nothing",
         {{"V13001", "2"}, {"V13002", "3"}, {"V13004", "4"}, {"V13005", "1"}, {"V13006", "0"}}, {}},
    Case{"second breakdown alone", {{"V13004", "1"}}, {rule33}},
    // Sums are full width: 70000 is not 4464.
    Case{"sum past 65535 against its 16-bit remainder",
         {{"V13001", "30000"}, {"V13002", "30000"}, {"V13003", "10000"}, {"V13004", "4464"}}, {rule33}},
    Case{"sums past 65535 that agree",
         {{"V13001", "30000"}, {"V13002", "30000"}, {"V13003", "10000"},
          {"V13004", "30000"}, {"V13005", "30000"}, {"V13006", "10000"}},
         {}},
    Case{"last profession, its items in the overflow table", {{"V13142", "1"}}, {rule47}},
    Case{"profession staffed only in its first breakdown", {{"V13109", "1"}}, {rule55}},
    Case{"by link without schooling", {{"V1401", "10"}}, {rule57}},
    Case{"schooling without link", {{"V1404", "3"}}, {rule57, rule73}},
    Case{"two breakdowns agree", {{"V1401", "2"}, {"V1402", "1"}, {"V1403", "3"}}, {}},
    Case{"lower-case names in the row", {{"V1423B", "2"}}, {rule58, rule74}},
    Case{"code 103 printed without its letter", {{"V1433", "1"}}, {rule64, rule80}}));

// Imaging equipment of block 17.
INSTANTIATE_TEST_SUITE_P(Imaging, H2Case, ::testing::Values(
    Case{"SUS part above the total", {{"V1701", "2"}, {"V1702", "3"}}, {rule89, rule105}},
    Case{"SUS part without total", {{"V1702", "3"}}, {rule121}},
    Case{"total 0 is filled", {{"V1701", "0"}, {"V1702", "1"}}, {rule89}},
    Case{"age items short of the total", {{"V1701", "4"}, {"V1703", "1"}, {"V1704", "2"}}, {rule105}},
    Case{"age items add up", {{"V1701", "3"}, {"V1703", "1"}, {"V1704", "2"}}, {}},
    Case{"total without SUS part, age items add up", {{"V1701", "1"}, {"V1705", "1"}}, {}}));

// Equipment of blocks 19 to 24.
INSTANTIATE_TEST_SUITE_P(Equipment, H2Case, ::testing::Values(
    Case{"optical SUS part without total: both codes", {{"V1902", "1"}}, {rule143, rule239}},
    Case{"optical total without SUS part", {{"V1901", "1"}}, {}},
    Case{"graphic SUS part without total: both codes", {{"V2002", "1"}}, {rule151, rule245}},
    Case{"radiation therapy age items short", {{"V2101", "3"}, {"V2103", "1"}, {"V2104", "1"}}, {rule153}},
    Case{"radiation therapy: zero age item and no total", {{"V2103", "0"}}, {}},
    Case{"radiation SUS part without total (double blank)", {{"V2102", "1"}}, {rule161}},
    Case{"radiation, lower-case names in the row", {{"V2112B", "1"}}, {rule164}},
    Case{"life support SUS part without total: both codes", {{"V2202", "1"}}, {rule181, rule212}},
    Case{"other equipment tested between V2405 and V2407", {{"V2427", "1"}, {"V2428", "2"}}, {rule200}},
    Case{"other equipment SUS part without total", {{"V2428", "2"}}, {rule227}},
    Case{"lower-case names read the same fields",
         {{"V2422A", "1"}, {"V2423A", "2"}}, {rule194, rule208}},
    Case{"upper-case row over the same pair", {{"V2423A", "2"}}, {rule235}}));

// Every service of block 12 offered own inside: rows 8 to 12 and 16 to 24
// need a single or outsourced establishment, rows 13 to 15, 25 and 32 do not.
const std::vector<Value> everyOffer{
    {"V1207", "1"}, {"V1210", "1"}, {"V1213", "1"}, {"V1216", "1"}, {"V1219", "1"},
    {"V1222", "1"}, {"V1225", "1"}, {"V1228", "1"}, {"V1243", "1"}, {"V1252A", "1"},
    {"V1252B", "1"}, {"V1255", "1"}, {"V1258", "1"}, {"V1264", "1"}, {"V1267", "1"},
    {"V12100", "1"}, {"V12103", "1"}, {"V12106", "1"}};

// `values` is taken by copy, so everyOffer itself stays unchanged. The additions go at the end,
// where questionnaire() applies them after everything else.
std::vector<Value> with(std::vector<Value> values, const std::vector<Value>& more)
{
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

// The 18 offers give 19 messages for a single establishment, as V1243 alone brings both a staff
// and an equipment message. With outsourcing the 14 rules that look at the type fall silent and
// five remain.
INSTANTIATE_TEST_SUITE_P(EveryOffer, H2Case, ::testing::Values(
    Case{"single establishment", everyOffer,
         {rule8, rule9, rule10, rule11, rule12, rule13, rule14, rule15, rule16, rule17, rule18,
          rule19, rule20, rule21, rule22, rule23, rule24, rule25, rule32}},
    Case{"establishment with outsourcing",
         with(everyOffer, {{"V012", "3"}, {"V012", "3", "T_0104"}}),
         {rule13, rule14, rule15, rule25, rule32}}));

TEST(CriticaH2, CompilesEveryRow)
{
    // Compiling gathers its faults instead of stopping at the first, so one failure prints the
    // message of each bad row.
    const CompiledSet& c = compiled(criticaH2());
    std::string errors;
    for (const auto& e : c.faults)
        errors += e.message() + "\n";
    EXPECT_TRUE(c.ok()) << errors;
}

TEST(CriticaH2, HasItsRulesInRunOrderOneStepEach)
{
    const RuleSet& set = criticaH2();
    EXPECT_EQ(set.name, "CriticaH2");
    // This is an ASSERT because the loop and the step total below only make sense for a set of the
    // right size.
    ASSERT_EQ(set.rules.size(), 246u);
    int steps = 0;
    for (std::size_t i = 0; i < set.rules.size(); ++i) {
        // `n` counts from 1 and the index from 0, so the rule at index 46 must carry 47, the
        // number used in the constants' names.
        EXPECT_EQ(set.rules[i].n, static_cast<int>(i) + 1);
        steps += set.rules[i].steps;
    }
    EXPECT_EQ(steps, 246);
    EXPECT_TRUE(set.groups.empty());
}

// Outside the gate nothing runs, whatever the answers say.
TEST(CriticaH2, DeactivatedOrExtinctRunsNoRule)
{
    for (const char* condition : {"3", "4"}) {
        // Both answers would give messages in an active questionnaire, rule121 from V1702 and
        // rule33 from V13004, so an empty list here shows that the gate stopped the rules.
        MemoryReader reader = questionnaire({{"V1702", "3"}, {"V13004", "1"}});
        reader.set("V031", condition);
        const Outcome out = runH2(reader);
        EXPECT_TRUE(out.result.passed) << condition;
        // A gated run also reports passed, so only this flag tells it from a questionnaire whose
        // rules all ran and found nothing.
        EXPECT_TRUE(out.result.gated) << condition;
        EXPECT_TRUE(out.messages.empty()) << condition;
        EXPECT_EQ(out.steps, 0) << condition;
    }
}

TEST(CriticaH2, OtherConditionsPassTheGate)
{
    for (const char* condition : {"1", "2", ""}) {
        // One answer known to give exactly one message shows that the rules really ran behind the
        // open gate.
        MemoryReader reader = questionnaire({{"V1702", "3"}});
        reader.set("V031", condition);
        const Outcome out = runH2(reader);
        EXPECT_FALSE(out.result.gated) << condition;
        EXPECT_FALSE(out.result.passed) << condition;
        EXPECT_EQ(out.messages, std::vector<std::string>{rule121}) << condition;
        EXPECT_EQ(out.steps, 246) << condition;
    }
}

} // namespace
} // namespace orv::check
// clang-format on
