// The check over real table files: fields read from the table that owns
// their name, and a whole run that writes LISTAGEM.CDS beside the tables.
#include "check/data_module_reader.h"
#include "check/printable_copy.h"
#include "check/run.h"
#include "testing/scripted_prompter.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace orv::check {
namespace {

namespace fs = std::filesystem;

// A fresh folder of this test's own.
fs::path tempFolder() { return paradox_test::makeTempDir(); }

// A field with a block number that `second` holds and `first` lacks.
std::string onlyIn(store::TableId second, store::TableId first)
{
    // The fields of `second` are walked in schema order and the first that qualifies is returned,
    // so the choice stays the same between runs as long as the schemas do.
    for (const auto& f : store::tableSchema(second).def.fields) {
        const std::string& n = f.name;
        // Only names of at least four characters made of a V, in either case, and then a digit
        // count: `V0502` passes, while `PAR_INT` and `V12` are skipped. The size test comes first,
        // so `n[1]` is not read from a shorter name. The cast keeps `isdigit` off negative values,
        // for which it is undefined.
        if (n.size() < 4 || (n[0] != 'V' && n[0] != 'v') || !std::isdigit(static_cast<unsigned char>(n[1])))
            continue;
        bool inFirst = false;
        // Both names go through `upperName`, so a difference in case alone does not make a field
        // count as missing from `first`. Once a match is found the flag stays true for the rest of
        // the loop.
        for (const auto& g : store::tableSchema(first).def.fields)
            inFirst = inFirst || testing::upperName(g.name) == testing::upperName(n);
        if (!inFirst)
            return n;
    }
    // An empty name means that no field qualified; callers have to check for it before using the
    // result as a field name.
    return {};
}

TEST(Tables, FieldsAreReadFromTheTableThatOwnsTheName)
{
    // The two picked names exist in the A table and not in its partner, so reading them back shows
    // that the lookup goes on to the A table.
    const fs::path dir = tempFolder();
    const std::string a = onlyIn(store::TableId::T0511A, store::TableId::T0511);
    const std::string b = onlyIn(store::TableId::T1213A, store::TableId::T1213);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // `V012` is given twice with different values, 3 under the bare name and 1 under `T_0104`, so
    // a read from the wrong table shows up as a wrong digit and not as a blank.
    ASSERT_TRUE(testing::makeDataFolder(dir.string(), {{"V012", "3"},
                                                       {"T_0104.V012", "1"},
                                                       {"V0502", "12"},
                                                       {a, "7"},
                                                       {b, "8"},
                                                       {"T_0511.PAR_AMB", "T"},
                                                       {"T_0511A.PAR_INT", "F"},
                                                       {"V031", "1"}}));
    orv::test::ScriptedPrompter prompter;
    store::TDataModuleORV module(prompter);
    ASSERT_TRUE(module.open(dir.string()));
    const DataModuleReader reader(module);
    EXPECT_EQ(reader.text("V012"), "3"); // T_CAD, not T_0104
    EXPECT_EQ(reader.text("v012"), "3");
    EXPECT_EQ(reader.textIn("T_0104", "V012"), "1");
    EXPECT_EQ(reader.text("V0502"), "12"); // a number reads as plain digits
    EXPECT_EQ(reader.text(a), "7");        // T_0511A
    EXPECT_EQ(reader.text(b), "8");        // T_1213A
    EXPECT_EQ(reader.text("V0503"), "");   // blank
    EXPECT_EQ(reader.textIn("T_0511", "PAR_AMB"), "T");
    EXPECT_EQ(reader.textIn("T_0511A", "PAR_INT"), "F");

    // The parts are joined by `and`, so one field read from the wrong table makes the whole
    // condition false. If the bare `V012` came from `T_0104`, for example, the second part would
    // compare '1' with '3'.
    const Compiled c = compileCondition("T_0104.V012 = '1' and V012 = '3' and PAR_AMB = 'T' and PAR_INT = 'F'", {});
    // This has to be an ASSERT, because the next line dereferences the compiled condition.
    ASSERT_TRUE(c.condition);
    EXPECT_TRUE(c.condition->eval(reader));
}

TEST(Tables, ARunOverTheTablesListsAndCopiesTheMessages)
{
    const fs::path dir = tempFolder();
    // `TIPO_FORM` and `V031` alone give the messages 301 and 302. `V2423A` adds a count to block
    // 24 whose other answers stay blank, which brings in 328A as a third message.
    ASSERT_TRUE(testing::makeDataFolder(dir.string(), {{"TIPO_FORM", "S"}, {"V031", "1"}, {"V2423A", "1"}}));
    orv::test::ScriptedPrompter prompter;
    store::TDataModuleORV module(prompter);
    ASSERT_TRUE(module.open(dir.string()));
    const DataModuleReader reader(module);
    ErrorList list;
    RunOptions options;
    // The copy goes into the folder the tables are in, and `readPrintableCopy` looks for it there
    // below.
    options.copyFolder = dir.string();
    const RunResult result = runCheck("S", reader, list, options);
    // Messages found and a run that failed are told apart: `clean` is false because the list has
    // entries, while `status` still has to be good.
    EXPECT_FALSE(result.clean);
    EXPECT_TRUE(result.status) << result.status.message();
    const std::vector<std::string> expected{
        "Bloco03 Erro: 301 - Falta informação em algum quesito dos blocos 03 e 04.",
        "Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial.",
        "Bloco24 Erro: 328A - Verificar o total de equipamentos do bloco 24 (Outros Equipamentos).",
    };
    // The vectors are compared whole, so the order and the number of messages count as well as
    // their text. The copy is held to the same list, which ties what was written to what was
    // shown.
    EXPECT_EQ(list.items(), expected);
    std::vector<std::string> copy;
    ASSERT_TRUE(readPrintableCopy(dir.string(), copy));
    EXPECT_EQ(copy, expected);
    EXPECT_TRUE(prompter.shown.empty()); // the run asks nothing
}

} // namespace
} // namespace orv::check
