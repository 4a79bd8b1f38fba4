// `orv lote --spss` / `--stata`: the files read back with libreadstat.
#include "testing/cli_run.h"
#include "testing/received_archives.h"

#include <gtest/gtest.h>
#include <readstat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using paradox_test::TempDir;
using paradox_test::writeBytes;

struct Dataset {
    struct Variable {
        std::string name, label, labelSet;
        bool numeric = false;
    };
    std::vector<Variable> variables;
    std::vector<std::vector<std::string>> rows; // numbers as "%g", missing as "."
    std::map<std::string, std::map<std::string, std::string>> labelSets;

    int column(const std::string& name) const
    {
        for (std::size_t i = 0; i < variables.size(); ++i)
            if (variables[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    const Variable& variable(const std::string& name) const
    {
        return variables.at(static_cast<std::size_t>(column(name)));
    }
    std::string cell(std::size_t row, const std::string& name) const
    {
        return rows.at(row).at(static_cast<std::size_t>(column(name)));
    }
};

std::string valueText(readstat_value_t value)
{
    if (readstat_value_is_system_missing(value))
        return ".";
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        const char* s = readstat_string_value(value);
        return s ? s : "";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", readstat_double_value(value));
    if (readstat_value_type(value) == READSTAT_TYPE_INT32 || readstat_value_type(value) == READSTAT_TYPE_INT8 ||
        readstat_value_type(value) == READSTAT_TYPE_INT16)
        std::snprintf(buf, sizeof buf, "%d", readstat_int32_value(value));
    return buf;
}

Dataset readDataset(const std::string& path)
{
    Dataset d;
    readstat_parser_t* p = readstat_parser_init();
    readstat_set_variable_handler(p, [](int, readstat_variable_t* v, const char* labels, void* ctx) -> int {
        auto& ds = *static_cast<Dataset*>(ctx);
        const char* label = readstat_variable_get_label(v);
        ds.variables.push_back({readstat_variable_get_name(v), label ? label : "", labels ? labels : "",
                                readstat_variable_get_type_class(v) == READSTAT_TYPE_CLASS_NUMERIC});
        return READSTAT_HANDLER_OK;
    });
    readstat_set_value_handler(p, [](int obs, readstat_variable_t* v, readstat_value_t value, void* ctx) -> int {
        auto& ds = *static_cast<Dataset*>(ctx);
        if (static_cast<std::size_t>(obs) >= ds.rows.size())
            ds.rows.resize(static_cast<std::size_t>(obs) + 1, std::vector<std::string>(ds.variables.size()));
        ds.rows[static_cast<std::size_t>(obs)][static_cast<std::size_t>(readstat_variable_get_index(v))] =
            valueText(value);
        return READSTAT_HANDLER_OK;
    });
    readstat_set_value_label_handler(p,
                                     [](const char* set, readstat_value_t value, const char* label, void* ctx) -> int {
                                         static_cast<Dataset*>(ctx)->labelSets[set][valueText(value)] = label;
                                         return READSTAT_HANDLER_OK;
                                     });
    const bool stata = fs::path(path).extension() == ".dta";
    const readstat_error_t rc =
        stata ? readstat_parse_dta(p, path.c_str(), &d) : readstat_parse_sav(p, path.c_str(), &d);
    readstat_parser_free(p);
    EXPECT_EQ(rc, READSTAT_OK) << path << ": " << readstat_error_message(rc);
    return d;
}

// Longer than Stata's widest fixed text (2045 bytes), so it goes to its long-text table.
std::string longObservation()
{
    std::string text;
    while (text.size() < 3000)
        text += "Observação número " + std::to_string(text.size()) + "; ";
    return text + "fim."; // SPSS pads texts with blanks: a trailing one would not come back
}

class Labelled : public ::testing::Test {
protected:
    TempDir root;
    std::string in = root.file("recebidos");

    void SetUp() override
    {
        orv::test::Answers a = orv::test::identified("H", "0000000004");
        a["V031"] = "1";
        a["V0504"] = "7";
        a["V1001"] = "T";
        a["V021"] = "Clínica Santa Luzia";
        a["T_OBS.OBS"] = longObservation();
        orv::test::writeQuestionnaire(root.file("h"), a);
        orv::test::Answers b = orv::test::identified("S", "0000000005");
        b["V031"] = "3";
        orv::test::writeQuestionnaire(root.file("s"), b);
        fs::create_directories(in);
        writeBytes(in + "/HOSP.ZIP", orv::test::zipFiles(orv::test::tableFiles(root.file("h"))));
        writeBytes(in + "/SIMP.ZIP", orv::test::zipFiles(orv::test::tableFiles(root.file("s"))));
        writeBytes(in + "/ruim.zip", "não é zip");
    }
};

TEST_F(Labelled, SpssFilesCarryTheCatalogueLabelsAndTheValues)
{
    const auto r = orv::test::orvRun({"lote", "--spss", root.file("spss"), in});
    ASSERT_EQ(r.status, 1) << r.err;
    for (const auto& t : orv::store::schema())
        EXPECT_TRUE(fs::exists(root.file("spss/" + std::string(t.name) + ".sav"))) << t.name;

    const Dataset t0511 = readDataset(root.file("spss/T_0511.sav"));
    ASSERT_EQ(t0511.rows.size(), 2u);
    EXPECT_EQ(t0511.variable("V0504").label, "05.04 Sala de Imunização");
    EXPECT_TRUE(t0511.variable("V0504").numeric);
    // The identification copies carry the labels of the header's fields.
    EXPECT_EQ(t0511.variable("NUMCAD").label, "Número cadastral");
    EXPECT_EQ(t0511.variable("V028").label, "02.08 CNPJ");
    EXPECT_EQ(t0511.labelSets.at(t0511.variable("TIPO_FORM").labelSet).at("H"), "Hospitalar");
    EXPECT_EQ(t0511.cell(0, "V0504"), "7");
    EXPECT_EQ(t0511.cell(1, "V0504"), ".");
    EXPECT_EQ(t0511.cell(0, "arquivo"), in + "/HOSP.ZIP");
    EXPECT_EQ(t0511.cell(0, "V1001"), "T");
    const auto& check = t0511.labelSets.at(t0511.variable("V1001").labelSet);
    EXPECT_EQ(check.at("T"), "Marcado");
    EXPECT_EQ(check.at("F"), "Não marcado");

    const Dataset t0104 = readDataset(root.file("spss/T_0104.sav"));
    EXPECT_EQ(t0104.cell(0, "V031"), "1");
    EXPECT_EQ(t0104.cell(1, "V031"), "3");
    const auto& v031 = t0104.labelSets.at(t0104.variable("V031").labelSet);
    EXPECT_EQ(v031.at("1"), "01 - Em Atividade");
    EXPECT_EQ(v031.at("4"), "04 - Extinto");
    EXPECT_EQ(t0104.variable("V031").label.rfind("03.01 ", 0), 0u) << t0104.variable("V031").label;

    const Dataset summaryFile = readDataset(root.file("spss/resumo.sav"));
    ASSERT_EQ(summaryFile.rows.size(), 3u);
    EXPECT_EQ(summaryFile.cell(0, "situacao"), "erros");
    EXPECT_EQ(summaryFile.cell(2, "situacao"), "recusado");
    EXPECT_EQ(summaryFile.cell(2, "n_erros"), ".");
    EXPECT_EQ(summaryFile.cell(1, "n_erros"), "0");

    const Dataset cad = readDataset(root.file("spss/T_CAD.sav"));
    EXPECT_EQ(cad.cell(0, "V021"), "Clínica Santa Luzia");
    const Dataset obs = readDataset(root.file("spss/T_OBS.sav"));
    EXPECT_TRUE(obs.cell(0, "OBS") == longObservation());
    // Nothing but the data files is left in the folder.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root.file("spss")))
        ++files;
    EXPECT_EQ(files, 11u);
}

TEST_F(Labelled, StataFilesKeepValueLabelsOnWholeNumberCodes)
{
    const auto r = orv::test::orvRun({"lote", "--stata", root.file("stata"), in});
    ASSERT_EQ(r.status, 1) << r.err;
    const Dataset t0104 = readDataset(root.file("stata/T_0104.dta"));
    ASSERT_EQ(t0104.rows.size(), 2u);
    EXPECT_TRUE(t0104.variable("V031").numeric);
    EXPECT_EQ(t0104.cell(0, "V031"), "1");
    EXPECT_EQ(t0104.labelSets.at(t0104.variable("V031").labelSet).at("1"), "01 - Em Atividade");

    const Dataset t0511 = readDataset(root.file("stata/T_0511.dta"));
    EXPECT_EQ(t0511.variable("V0504").label, "05.04 Sala de Imunização");
    EXPECT_EQ(t0511.cell(0, "V0504"), "7");
    EXPECT_EQ(t0511.cell(1, "V0504"), ".");
    EXPECT_EQ(t0511.cell(0, "V1001"), "1");
    EXPECT_EQ(t0511.labelSets.at(t0511.variable("V1001").labelSet).at("1"), "T - Marcado");
    const Dataset cad = readDataset(root.file("stata/T_CAD.dta"));
    EXPECT_EQ(cad.cell(0, "V021"), "Clínica Santa Luzia");
    const Dataset obs = readDataset(root.file("stata/T_OBS.dta"));
    EXPECT_TRUE(obs.cell(0, "OBS") == longObservation());
    EXPECT_EQ(obs.cell(1, "OBS"), "");
    EXPECT_EQ(readDataset(root.file("stata/resumo.dta")).rows.size(), 3u);
}

} // namespace
