// The hospital form's second half over real table files: the rows must read
// each name from the table that holds it on disk. The questionnaire's header
// (T_CAD) and its copy beside blocks 01 to 04 (T_0104) may disagree on V012;
// rows 10 and 11 take T_0104's, the others the header's.
#include "check/data_module_reader.h"
#include "check/engine.h"
#include "store/data_module.h"
#include "store/schema.h"
#include "testing/scripted_prompter.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orv::check {
namespace {

namespace fs = std::filesystem;

// The text is compared whole with what the error list holds, so accents, the blank before a colon
// and the block prefix must all match what the rule prints.
const std::string rule5 =
    "Bloco09IN Erro: 248 - Verificar a coerência das informações do Atendimento com as informações do bloco "
    "Internação e bloco Serviços de Alta Complexidade.";
const std::string rule10 = "Bloco19 Erro: 086 - Informar equipamento por métodos óticos : Endoscópio digestivo.";
const std::string rule12 =
    "Bloco19 Erro: 088 - Informar equipamento por métodos óticos : Endoscopio de vias respiratórias.";
const std::string rule47 =
    "Bloco13 Erro: 098O - Verificar os totais de pessoal de saúde nível superior com vínculo com o "
    "estabelecimento com jornada de trabalho.";

// A fresh folder of this test's own.
fs::path tempFolder() { return paradox_test::makeTempDir(); }

// Values by table name, then field.
using Values = std::map<std::string, std::map<std::string, std::string>>;

// Creates the ten tables with one record each holding `values`.
void writeQuestionnaire(const fs::path& dir, const Values& values)
{
    // Each table of the schema gets a file, whether or not the case names it, so the module later
    // opens a folder holding the full set.
    for (const store::TableSchema& s : store::schema()) {
        ASSERT_TRUE(paradox::Table::create(dir.string(), s.def)) << s.name;
        paradox::Table t;
        ASSERT_TRUE(t.open(dir.string(), std::string(s.fileName))) << s.name;
        ASSERT_TRUE(t.append()) << s.name;
        // The record is already appended at this point, so a table the case leaves out still gets
        // its one record, just with no field set by the case.
        const auto it = values.find(std::string(s.name));
        if (it != values.end()) {
            for (const auto& [field, value] : it->second) {
                const paradox::Status st = t.setString(field, value);
                ASSERT_TRUE(st) << s.name << "." << field << ": " << st.message();
            }
        }
        ASSERT_TRUE(t.post()) << s.name;
    }
}

// `expected` is compared in list order, without sorting, so a case with several messages must give
// them in the order the rules add them.
struct Case {
    const char* what;
    Values values;
    std::vector<std::string> expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's
// description on a failure instead of the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class H2Tables : public ::testing::TestWithParam<Case> {};

// The answers go through the real path: written to table files, opened by the data module, read
// through its reader and judged by the rule set.
TEST_P(H2Tables, ReadsEachNameFromItsTable)
{
    const Case& c = GetParam();
    const fs::path dir = tempFolder();
    writeQuestionnaire(dir, c.values);
    // A failed ASSERT inside writeQuestionnaire returns only from that helper, so without this
    // check the test would go on with half-written tables.
    if (::testing::Test::HasFatalFailure())
        return;

    test::ScriptedPrompter prompter;
    store::TDataModuleORV module(prompter);
    const paradox::Status opened = module.open(dir.string());
    ASSERT_TRUE(opened) << opened.message();
    DataModuleReader reader(module);
    ErrorList list;
    const SetResult result = runRuleSet(criticaH2(), reader, list);
    // The status says whether the run itself worked. It must be good even when rules add messages,
    // which are checked separately below.
    EXPECT_TRUE(result.status) << result.status.message();
    EXPECT_EQ(list.items(), c.expected);
    EXPECT_TRUE(prompter.shown.empty());
}

// The first two cases swap V012 between the tables. With '3' in the header and '1' in T_0104, rule
// 10 fires; with '1' in the header and '3' in T_0104 it stays silent. A reader that took the
// header's value would get both wrong. In the last case V031 is '4', so the staff figure that
// gives rule47 elsewhere adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, H2Tables,
    ::testing::Values(
        Case{"digestive endoscopy: single in T_0104, outsourcing in the header",
             {{"T_CAD", {{"V012", "3"}}},
              {"T_0104", {{"V012", "1"}, {"V031", "1"}}},
              {"T_1213", {{"V012", "3"}, {"V1216", "1"}}}},
             {rule10}},
        Case{"digestive endoscopy: single in the header only",
             {{"T_CAD", {{"V012", "1"}}},
              {"T_0104", {{"V012", "3"}, {"V031", "1"}}},
              {"T_1213", {{"V012", "1"}, {"V1216", "1"}}}},
             {}},
        Case{"respiratory endoscopy: single in the header",
             {{"T_CAD", {{"V012", "1"}}},
              {"T_0104", {{"V012", "3"}, {"V031", "1"}}},
              {"T_1213", {{"V012", "1"}, {"V1222", "1"}}}},
             {rule12}},
        Case{"staff of the last profession in the overflow table",
             {{"T_CAD", {{"V012", "1"}}}, {"T_0104", {{"V012", "1"}, {"V031", "1"}}}, {"T_1213A", {{"V13142", "1"}}}},
             {rule47}},
        Case{"in-patient payers and a high-complexity box of the overflow table",
             {{"T_CAD", {{"V012", "1"}}},
              {"T_0104", {{"V012", "1"}, {"V031", "1"}}},
              {"T_0511A", {{"PAR_INT", "F"}, {"SUS_INT", "F"}, {"CON_INT", "F"}, {"V1039", "T"}}}},
             {rule5}},
        Case{"extinct establishment: nothing runs",
             {{"T_CAD", {{"V012", "1"}}}, {"T_0104", {{"V012", "1"}, {"V031", "4"}}}, {"T_1213A", {{"V13142", "1"}}}},
             {}}));

} // namespace
} // namespace orv::check
