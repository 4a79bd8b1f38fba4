// `orv lote --spss` / `--stata`: the files read back with libreadstat.
#include "receive/batch.h"
#include "receive/labelled_output.h"
#include "store/schema.h"
#include "testing/cli_run.h"
#include "testing/lote_outputs.h"
#include "testing/received_archives.h"

#include <gtest/gtest.h>
#include <readstat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// One data file as libreadstat gives it back, with its cells turned to text so that SPSS, Stata
// and CSV values can be compared as strings. The position of a variable in `variables` is also its
// column in each row of `rows`.
struct Dataset {
    struct Variable {
        std::string name, label, labelSet;
        bool numeric = false;
    };
    std::vector<Variable> variables;
    std::vector<std::vector<std::string>> rows; // numbers as "%g", missing as "."
    // Set name, then value text, then label. The value is written by valueText(), as the cells
    // are, so a cell's text can be looked up here directly.
    std::map<std::string, std::map<std::string, std::string>> labelSets;

    // The position of the first variable with exactly this name, case included, or -1 when the
    // file has none. A caller has to test for -1 before using it as an index.
    int column(const std::string& name) const
    {
        for (std::size_t i = 0; i < variables.size(); ++i)
            if (variables[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    // For an unknown name the -1 of column() becomes the largest size_t, so at() throws and the
    // test fails instead of reading outside the vector. cell() relies on the same thing.
    const Variable& variable(const std::string& name) const
    {
        return variables.at(static_cast<std::size_t>(column(name)));
    }
    std::string cell(std::size_t row, const std::string& name) const
    {
        return rows.at(row).at(static_cast<std::size_t>(column(name)));
    }
};

// Gives a value of any type the one text form that cells and label keys share. A text that is
// itself "." cannot be told from a missing value.
std::string valueText(readstat_value_t value)
{
    // Asked before the type, since a missing number has no value worth printing.
    if (readstat_value_is_system_missing(value))
        return ".";
    if (readstat_value_type_class(value) == READSTAT_TYPE_CLASS_STRING) {
        const char* s = readstat_string_value(value);
        return s ? s : "";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", readstat_double_value(value));
    // Whole numbers are printed again with "%d" because "%g" keeps just six significant digits:
    // 1234567 would come out as 1.23457e+06.
    if (readstat_value_type(value) == READSTAT_TYPE_INT32 || readstat_value_type(value) == READSTAT_TYPE_INT8 ||
        readstat_value_type(value) == READSTAT_TYPE_INT16)
        std::snprintf(buf, sizeof buf, "%d", readstat_int32_value(value));
    return buf;
}

// Parses the file in one pass, with the three handlers filling the Dataset. They are lambdas
// without captures, as the C library takes plain function pointers, so `d` reaches them through
// the `ctx` pointer given to the parse call.
Dataset readDataset(const std::string& path)
{
    Dataset d;
    readstat_parser_t* p = readstat_parser_init();
    readstat_set_variable_handler(p, [](int, readstat_variable_t* v, const char* labels, void* ctx) -> int {
        auto& ds = *static_cast<Dataset*>(ctx);
        // A variable without a label or a label set may give a null pointer here, which must not
        // reach std::string; both become "".
        const char* label = readstat_variable_get_label(v);
        ds.variables.push_back({readstat_variable_get_name(v), label ? label : "", labels ? labels : "",
                                readstat_variable_get_type_class(v) == READSTAT_TYPE_CLASS_NUMERIC});
        return READSTAT_HANDLER_OK;
    });
    readstat_set_value_handler(p, [](int obs, readstat_variable_t* v, readstat_value_t value, void* ctx) -> int {
        auto& ds = *static_cast<Dataset*>(ctx);
        // The row is made when its first value arrives, as wide as the variables known by then, so
        // every variable must have been announced before the values. A cell that gets no value
        // stays "", which differs from the "." of a missing one.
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
    // Only ".dta" is read as Stata; any other extension goes to the SPSS reader.
    const bool stata = fs::path(path).extension() == ".dta";
    const readstat_error_t rc =
        stata ? readstat_parse_dta(p, path.c_str(), &d) : readstat_parse_sav(p, path.c_str(), &d);
    readstat_parser_free(p);
    // An ASSERT cannot be used in a function that returns a value, so after a failed parse the
    // caller still gets whatever was read up to then.
    EXPECT_EQ(rc, READSTAT_OK) << path << ": " << readstat_error_message(rc);
    return d;
}

// Longer than Stata's widest fixed text (2045 bytes), so it goes to its long-text table.
std::string longObservation()
{
    // Each piece carries the length reached before it (0, 24, 49 and so on, in UTF-8 bytes), so no
    // two are alike and a piece lost or moved on the way through the file changes the text.
    std::string text;
    while (text.size() < 3000)
        text += "Observação número " + std::to_string(text.size()) + "; ";
    return text + "fim."; // SPSS pads texts with blanks: a trailing one would not come back
}

// A folder with a hospital questionnaire, a simplified one with few answers, and a file that is no
// zip. The tests go by position: the tables have row 0 for HOSP.ZIP and row 1 for SIMP.ZIP, and
// the summary adds row 2 for ruim.zip.
class Labelled : public ::testing::Test {
protected:
    TempDir root;
    // Built from `root`, so it must stay declared after it: members are initialised in the order
    // of their declaration.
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
    // Status 1 does not mean that nothing was written: with one archive refused and another
    // holding errors, the files are still made and are read below.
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
    // Two steps: the variable names its label set, and the set maps the value to its label. at()
    // throws if either is absent.
    EXPECT_EQ(t0511.labelSets.at(t0511.variable("TIPO_FORM").labelSet).at("H"), "Hospitalar");
    EXPECT_EQ(t0511.cell(0, "V0504"), "7");
    // SIMP.ZIP leaves this number blank, which must come back as missing and not as 0.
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
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // label begins with "03.01 ".
    EXPECT_EQ(t0104.variable("V031").label.rfind("03.01 ", 0), 0u) << t0104.variable("V031").label;

    const Dataset summaryFile = readDataset(root.file("spss/resumo.sav"));
    ASSERT_EQ(summaryFile.rows.size(), 3u);
    EXPECT_EQ(summaryFile.cell(0, "situacao"), "erros");
    EXPECT_EQ(summaryFile.cell(2, "situacao"), "recusado");
    // A refused archive has no error count, so it is missing, while the archive read without
    // errors in row 1 has a real 0.
    EXPECT_EQ(summaryFile.cell(2, "n_erros"), ".");
    EXPECT_EQ(summaryFile.cell(1, "n_erros"), "0");

    const Dataset cad = readDataset(root.file("spss/T_CAD.sav"));
    EXPECT_EQ(cad.cell(0, "V021"), "Clínica Santa Luzia");
    const Dataset obs = readDataset(root.file("spss/T_OBS.sav"));
    // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of some 3000 bytes.
    EXPECT_TRUE(obs.cell(0, "OBS") == longObservation());
    // Nothing but the data files is left in the folder.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root.file("spss")))
        ++files;
    // One file for each table of the schema and one for the summary: a table added to the schema
    // changes this number.
    EXPECT_EQ(files, 11u);
}

// Stata attaches value labels to numeric variables alone, so codes and check marks are stored as
// numbers here. The "T" of V1001 becomes 1, and its label, "T - Marcado", keeps the letter.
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
    // A blank text comes back as an empty string, unlike the "." of a blank number.
    EXPECT_EQ(obs.cell(1, "OBS"), "");
    EXPECT_EQ(readDataset(root.file("stata/resumo.dta")).rows.size(), 3u);
}

// --- The three outputs agree ------------------------------------------------

// A value for every field a questionnaire leaves open, varied by field and
// archive: numbers whole and not, texts a spreadsheet would take for a
// formula, with commas, quotes, accents, codes and check marks, and blanks.
orv::test::Answers everyField(const std::string& type, const std::string& numcad, int variant)
{
    orv::test::Answers a = orv::test::identified(type, numcad);
    const std::vector<std::string> texts = {"=1+1", "a,b", "diz \"sim\"", "Ação", "T", "F", "12", "-3", "x"};
    const std::vector<std::string> numbers = {"7", "2.5", "-3", "1000", "0.125"};
    int j = 0; // the field's number: a field holds the same kind of value in every archive
    for (const auto& t : orv::store::schema())
        for (const auto& f : t.def.fields) {
            const std::string key = std::string(t.name) + "." + f.name;
            // These four identify the questionnaire and are repeated in other tables, so they are
            // left out by name in every table; a made-up value would set a copy at odds with the
            // others.
            if (a.count(key) || f.name == "NUMCAD" || f.name == "TIPO_FORM" || f.name == "V012" || f.name == "V028")
                continue;
            // Moving by one with each archive shifts both the value and the blank. For a Number
            // field with j = 3, variant 0 gives k = 3 and "1000", variant 1 gives k = 4 and a
            // blank, and variant 2 gives k = 5 and "7".
            const int k = ++j + variant;
            if (k % 4 == 0)
                continue; // blank
            // In fields of size 1 the choice between check mark and code hangs on j alone, so a
            // column never mixes the two. The code is 1 + variant, which fits one character only
            // while variant is at most 8.
            if (f.type == orv::paradox::FieldType::Number)
                a[key] = numbers[static_cast<std::size_t>(k) % numbers.size()];
            else if (f.type == orv::paradox::FieldType::Memo)
                a[key] = variant == 0 ? longObservation() : "Observação curta, com vírgula";
            else if (f.size == 1) // check marks in some, codes in others
                a[key] = j % 2 ? (variant % 2 ? "T" : "F") : std::to_string(1 + variant);
            else {
                const std::string& text = texts[static_cast<std::size_t>(k) % texts.size()];
                // A text too long for the field is replaced by a single digit, never cut. The
                // length is counted in bytes, so "Ação" needs 6 in UTF-8.
                a[key] = text.size() <= static_cast<std::size_t>(f.size) ? text : std::to_string(k % 10);
            }
        }
    return a;
}

// Takes off the apostrophe the CSV puts before a text that a spreadsheet would read as a formula:
// "'=1+1" becomes "=1+1", while "'x" stays as it is. It is meant for text columns; a negative
// number is compared as written.
std::string unguarded(const std::string& cell)
{
    if (cell.size() >= 2 && cell[0] == '\'' && std::string("=+-@\t\r").find(cell[1]) != std::string::npos)
        return cell.substr(1);
    return cell;
}

// Brings a CSV number to the "%g" form valueText() gives. strtod() turns an empty text into 0, so
// blanks have to be dealt with first, as expectedCell() does.
std::string numberText(const std::string& text)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", std::strtod(text.c_str(), nullptr));
    return buf;
}

// What the labelled file should hold for the CSV's cell: numbers as numbers,
// blanks as missing; for Stata a code or a check mark may be stored as its number.
std::string expectedCell(const std::string& csv, bool number, const Dataset::Variable& v)
{
    if (number)
        return csv.empty() ? "." : numberText(csv);
    if (!v.numeric)
        return csv;
    if (csv.empty())
        return ".";
    if (csv == "T" || csv == "F")
        return csv == "T" ? "1" : "0";
    return csv;
}

TEST(LabelledAgainstCsv, EveryCellOfEveryTableAgreesInTheThreeOutputs)
{
    TempDir root;
    const std::string in = root.file("recebidos");
    fs::create_directories(in);
    const char* types[] = {"H", "D", "S"};
    for (int i = 0; i < 3; ++i) {
        const std::string work = root.file("q" + std::to_string(i));
        orv::test::writeQuestionnaire(work, everyField(types[i], "000000000" + std::to_string(i + 1), i));
        writeBytes(in + "/Q" + std::to_string(i) + ".ZIP", orv::test::zipFiles(orv::test::tableFiles(work)));
    }
    const auto r = orv::test::orvRun(
        {"lote", "-j", "2", "--csv", root.file("csv"), "--spss", root.file("spss"), "--stata", root.file("stata"), in});
    // Either status will do: the made-up answers may count as errors in the questionnaires, and
    // what is tested here is the agreement of the outputs.
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.err;

    std::size_t compared = 0;
    for (const auto& t : orv::store::schema()) {
        const std::string name(t.name);
        const auto csv = orv::test::parseCsv(paradox_test::readBytes(root.file("csv/" + name + ".csv")));
        ASSERT_EQ(csv.size(), 4u) << name; // the header and one row per archive
        for (const char* format : {"spss", "stata"}) {
            const Dataset d = readDataset(
                root.file(std::string(format) + "/" + name + (std::string(format) == "spss" ? ".sav" : ".dta")));
            ASSERT_EQ(d.rows.size(), 3u) << format << " " << name;
            for (std::size_t c = 0; c < csv[0].size(); ++c) {
                const std::string& column = csv[0][c];
                ASSERT_GE(d.column(column), 0) << format << " " << name << "." << column;
                // CSV column 0 is the archive's path and no field of the table, so column c
                // belongs to field c - 1; testing c > 0 first keeps the index from going below
                // zero.
                const bool number = c > 0 && t.def.fields[c - 1].type == orv::paradox::FieldType::Number;
                // SPSS keeps every text as text; Stata may store a code as its number.
                if (number || std::string(format) == "spss") {
                    EXPECT_EQ(d.variable(column).numeric, number) << format << " " << name << "." << column;
                }
                for (std::size_t row = 0; row < 3; ++row) {
                    const std::string value = number ? csv[row + 1][c] : unguarded(csv[row + 1][c]);
                    EXPECT_EQ(d.cell(row, column), expectedCell(value, number, d.variable(column)))
                        << format << " " << name << "." << column << " row " << row;
                    ++compared;
                }
            }
        }
    }
    // Keeps the loops from passing with little compared. Each column counts 6 times, 3 rows in 2
    // formats, so this asks for more than 1000 columns over all the tables.
    EXPECT_GT(compared, 6000u);

    const auto summary = orv::test::parseCsv(paradox_test::readBytes(root.file("csv/resumo.csv")));
    ASSERT_EQ(summary.size(), 4u);
    for (const char* file : {"spss/resumo.sav", "stata/resumo.dta"}) {
        const Dataset d = readDataset(root.file(file));
        ASSERT_EQ(d.rows.size(), 3u) << file;
        for (std::size_t row = 0; row < 3; ++row) {
            // The CSV summary is read by position, with row + 1 stepping over its header; a column
            // added before these shifts the indexes 1, 6 and 7.
            EXPECT_EQ(d.cell(row, "sha256"), summary[row + 1][1]) << file;
            EXPECT_EQ(d.cell(row, "situacao"), summary[row + 1][6]) << file;
            EXPECT_EQ(d.cell(row, "n_erros"), summary[row + 1][7]) << file;
        }
    }
}

// Rows spooled in memory, in scratch files from the start or from half-way,
// and looked over in slices of any size, make the same files: every table,
// every cell, every label.
TEST(LabelledSpool, WhereverTheRowsWaitTheFilesAreTheSame)
{
    TempDir root;
    std::vector<std::string> paths;
    const char* types[] = {"H", "D", "S"};
    const char* names[] = {"HOSP", "DIAG", "SIMP"};
    // Seven different questionnaires, each written three times under different names, give 21 rows
    // per table.
    constexpr std::size_t copies = 3, archives = 7 * copies;
    for (int i = 0; i < 7; ++i) {
        const std::string work = root.file("q" + std::to_string(i));
        orv::test::writeQuestionnaire(work, everyField(types[i % 3], "00000000" + std::to_string(10 + i), i));
        const std::string zip = orv::test::zipFiles(orv::test::tableFiles(work));
        for (std::size_t k = 0; k < copies; ++k) {
            paths.push_back(
                root.file(std::string(names[i % 3]) + "_" + std::to_string(i) + "_" + std::to_string(k) + ".ZIP"));
            writeBytes(paths.back(), zip);
        }
    }
    paths.push_back(root.file("HOSP_ruim.ZIP")); // refused: no row, in the middle of a slice
    writeBytes(paths.back(), "não é zip");
    // Sorted, the refused file is the 16th of the 22 paths, after the nine good HOSP files and
    // before the SIMP ones, so good rows lie on both sides of it.
    std::sort(paths.begin(), paths.end());

    struct Case {
        orv::receive::LabelledFormat format;
        const char* ext;
        std::size_t memory;
        long sliceRows;
    };
    using orv::receive::LabelledFormat;
    const std::size_t all = std::size_t{1} << 30;
    // For each format: a limit of 1 GiB that keeps the rows in memory, 0 that sends them to
    // scratch files at once, and 40000 that is passed part of the way. Slices of 2 do not divide
    // the 21 rows evenly.
    for (const Case c : {Case{LabelledFormat::Spss, ".sav", all, 1}, Case{LabelledFormat::Spss, ".sav", 0, 3},
                         Case{LabelledFormat::Spss, ".sav", 40000, 2}, Case{LabelledFormat::Stata, ".dta", all, 1},
                         Case{LabelledFormat::Stata, ".dta", 0, 3}, Case{LabelledFormat::Stata, ".dta", 40000, 2}}) {
        SCOPED_TRACE(std::string(c.ext) + " memory " + std::to_string(c.memory) + ", slices of " +
                     std::to_string(c.sliceRows));
        const std::string reference = root.file("um"), spooled = root.file("outro");
        // `one` keeps its default spooling and is the reference. Both outputs are fed by the same
        // run, so a difference between their files comes from the spooling settings alone.
        orv::receive::LabelledOutput one(reference, c.format), many(spooled, c.format);
        many.setSpooling(c.memory, 4096, c.sliceRows);
        orv::receive::BatchOptions options;
        options.threads = 3;
        options.chunkSize = 8;
        const auto r = orv::receive::runBatch(paths, {&one, &many}, options);
        ASSERT_TRUE(r.output) << r.output.message();
        for (const auto& t : orv::store::schema()) {
            const std::string name = std::string(t.name) + c.ext;
            const Dataset a = readDataset(reference + "/" + name), b = readDataset(spooled + "/" + name);
            ASSERT_EQ(a.rows.size(), archives) << name;
            EXPECT_EQ(b.rows, a.rows) << name;
            EXPECT_EQ(b.labelSets, a.labelSets) << name;
            ASSERT_EQ(b.variables.size(), a.variables.size()) << name;
            for (std::size_t i = 0; i < a.variables.size(); ++i) {
                EXPECT_EQ(b.variables[i].name, a.variables[i].name) << name;
                EXPECT_EQ(b.variables[i].label, a.variables[i].label) << name;
                EXPECT_EQ(b.variables[i].labelSet, a.variables[i].labelSet) << name;
                EXPECT_EQ(b.variables[i].numeric, a.variables[i].numeric) << name;
            }
            // The same bytes but for the moment each file was made.
            EXPECT_EQ(fs::file_size(spooled + "/" + name), fs::file_size(reference + "/" + name)) << name;
        }
        // The next case uses the same two folders; files left over from this one could stand in
        // for files it failed to write.
        fs::remove_all(reference);
        fs::remove_all(spooled);
    }
}

} // namespace
