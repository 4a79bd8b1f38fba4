// `orv lote` over a folder of received archives made by the tests: good ones
// of each form type with and without messages, and crafted bad ones.
#include "archive/zip_reader.h"
#include "cli/lote_hook.h"
#include "paradox/table.h"
#include "receive/batch.h"
#include "store/schema.h"
#include "testing/cli_run.h"
#include "testing/lote_outputs.h"
#include "testing/received_archives.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orv::test::Answers;
using orv::test::identified;
using orv::test::orvRun;
using orv::test::snapshot;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

using orv::test::parseCsv;
using orv::test::Row;

// The file is taken as whole bytes, not line by line, because a quoted cell may hold a line break,
// as the OBS text of HOSP_erros.zip does.
std::vector<Row> readCsv(const std::string& path) { return parseCsv(readBytes(path)); }

// Reads the form type from the start of the file name: "HOSP_limpo.zip" gives "H",
// "DIAG_limpo.zip" gives "D", and whatever starts otherwise gives "S". It says what the name
// claims, not what the tables hold, so DIAG_troca.zip needs its own case where this is used.
std::string typeOf(const std::string& file)
{
    return file.rfind("HOSP", 0) == 0 ? "H" : file.rfind("DIAG", 0) == 0 ? "D" : "S";
}

// The folder of received archives, built once for the whole suite.
struct Received {
    // Must stay declared before `in`, whose initialiser calls it; members are initialised in order
    // of declaration.
    TempDir root;
    std::string in = root.file("recebidos");
    std::map<std::string, std::string> folders; // archive (relative) -> its tables unpacked by the test

    // V031 is the answer the tests vary to get the wanted outcome: the archives expected to be
    // clean get "3" or "4", while "1" and "" are used for those expected to have messages or to be
    // refused.
    static Answers answers(const std::string& type, const std::string& numcad, const std::string& v031)
    {
        Answers a = identified(type, numcad);
        a["V031"] = v031;
        return a;
    }

    // `rel` may name a subfolder such as "sub/" or "ruim/", which is created first; the write
    // would otherwise have no folder to go to.
    void put(const std::string& rel, const std::string& bytes)
    {
        fs::create_directories((fs::path(in) / rel).parent_path());
        writeBytes((fs::path(in) / rel).string(), bytes);
    }

    // Writes the tables into a folder of their own and returns their bytes by file name, ready to
    // be zipped or altered. The folder's number is the size of the map before the insertion:
    // work-0, work-1 and so on. A `name` used twice would not grow the map, and the next call
    // would then get the same folder again, so each name must be new.
    std::map<std::string, std::string> questionnaire(const std::string& name, const Answers& a)
    {
        const std::string folder = root.file("work-" + std::to_string(folders.size()));
        orv::test::writeQuestionnaire(folder, a);
        folders[name] = folder;
        return orv::test::tableFiles(folder);
    }

    // Makes eight readable archives and seven to be refused, fifteen in all; the totals in the
    // tests below depend on these numbers. The checks are EXPECT_ and not ASSERT_, because the
    // latter return from the function, which a constructor does not allow.
    Received()
    {
        Answers hospital = answers("H", "0000000004", "1");
        // The comma and the quotes have to survive CSV quoting, and the accents the way through
        // the table's character set and back.
        hospital["V021"] = "Hospital São José, \"Central\"";
        hospital["V0501"] = "12";
        // A line break inside the value: in CSV it must stay within one quoted cell and not start
        // a new row.
        hospital["T_OBS.OBS"] = "Primeira linha, com vírgula\r\nsegunda \"linha\"";
        Answers diagnosis = answers("D", "0000000005", "1");
        diagnosis["V036A"] = "2.5";

        put("HOSP_limpo.zip", orv::test::zipFiles(questionnaire("HOSP_limpo.zip", answers("H", "0000000001", "3"))));
        put("DIAG_limpo.zip", orv::test::zipFiles(questionnaire("DIAG_limpo.zip", answers("D", "0000000002", "4"))));
        put("SIMP_limpo.zip", orv::test::zipFiles(questionnaire("SIMP_limpo.zip", answers("S", "0000000003", "3"))));
        put("HOSP_erros.zip", orv::test::zipFiles(questionnaire("HOSP_erros.zip", hospital)));
        put("DIAG_erros.zip", orv::test::zipFiles(questionnaire("DIAG_erros.zip", diagnosis)));
        // The upper-case extension and the subfolder check that the search for archives goes down
        // the tree and takes .ZIP as well as .zip.
        put("sub/SIMP_ERROS.ZIP",
            orv::test::zipFiles(questionnaire("sub/SIMP_ERROS.ZIP", answers("S", "0000000006", ""))));
        // Shares NUMCAD 0000000004 with HOSP_erros.zip but has other answers, so the two are
        // different archives of one questionnaire. Its path sorts after the other's, which makes
        // this one the current.
        put("sub/HOSP_copia.zip",
            orv::test::zipFiles(questionnaire("sub/HOSP_copia.zip", answers("H", "0000000004", "3"))));
        // A type S questionnaire under a type D name: still read and counted as clean, with the
        // mismatch given in the reason column.
        put("DIAG_troca.zip", orv::test::zipFiles(questionnaire("DIAG_troca.zip", answers("S", "0000000008", "3"))));
        // Has no ZIP name, so it must be passed over and not counted as refused: the total stays
        // at 15.
        put("leia.txt", "não é arquivo de questionário");

        // The base of the bad archives. Each one below changes a single thing in it, so that the
        // reason for refusal can only come from that change. Its own messages do not matter, since
        // a refused archive is not checked.
        const auto files = questionnaire("base", answers("D", "0000000009", "1"));
        const std::string good = orv::test::zipFiles(files);
        put("ruim/nao_zip.zip", "PK mas não é zip de verdade");
        // A ZIP keeps its central directory at the end, so the first half alone has lost it.
        put("ruim/truncado.zip", good.substr(0, good.size() / 2));
        // The table is renamed, not added twice: the entry's path would lead out of the folder if
        // it were unpacked by name.
        put("ruim/slip.zip", orv::test::zipFiles(files, [](auto& f) {
                f["../T_CAD.DB"] = f["T_CAD.DB"];
                f.erase("T_CAD.DB");
            }));
        // One byte over the limit: 16 << 20 is 16777216, and the entry has 16777217 bytes.
        put("ruim/grande.zip",
            orv::test::zipFiles(files, [](auto& f) { f["T_OBS.MB"] = std::string((16u << 20) + 1, '\0'); }));
        put("ruim/falta.zip", orv::test::zipFiles(files, [](auto& f) { f.erase("T_CAD.YG0"); }));
        // The ZIP itself is sound here; it is the table cut to 100 bytes that cannot be read, so
        // the reason has to name T_0511.
        put("ruim/danificado.zip",
            orv::test::zipFiles(files, [](auto& f) { f["T_0511.DB"] = f["T_0511.DB"].substr(0, 100); }));

        // A T_CAD without its record: the empty table's files in place of the filled one's.
        const std::string empty = root.file("vazio");
        fs::create_directories(empty);
        const auto st = orv::paradox::Table::create(empty, orv::store::tableSchema(orv::store::TableId::Cad).def);
        EXPECT_TRUE(st) << st.message();
        const auto emptyCad = orv::test::tableFiles(empty);
        // The empty table's files have the same names as the filled one's and overwrite them in
        // the map, leaving the other tables as they were.
        put("ruim/vazio.zip", orv::test::zipFiles(files, [&](auto& f) {
                for (const auto& [name, bytes] : emptyCad)
                    f[name] = bytes;
            }));
    }
};

// The tests share one folder of archives, since building it for each would repeat the same work.
// They must therefore only read from it and write to a TempDir of their own.
class Lote : public ::testing::Test {
protected:
    // Built on the first test's own time, so that a failure to build it fails that test.
    void SetUp() override
    {
        if (received == nullptr)
            received = new Received();
    }
    // Runs after the last test of the suite. Setting the pointer back to null lets SetUp build the
    // folder anew if the suite is run again in the same process.
    static void TearDownTestSuite()
    {
        delete received;
        received = nullptr;
    }
    static Received* received;

    // The reports give full paths, which change with the temporary folder; relative to `in` they
    // can be compared with fixed names.
    static std::string rel(const std::string& path) { return fs::relative(path, received->in).string(); }
};
Received* Lote::received = nullptr;

// One row of resumo.csv as it should be. An empty `reason` demands an empty cell, while any other
// text only has to occur in it.
struct Expected {
    std::string file;
    std::string status;
    std::string reason; // part of the reason ("" : none)
    std::string duplicate;
    std::string current; // the latest archive of its NUMCAD in the run
};

TEST_F(Lote, SummarisesEveryArchiveInPathOrderWithItsSituationAndReason)
{
    TempDir out;
    // Status 1 means the run was completed but some archive had messages or was refused; 0 is for
    // a run with clean ones only and 2 for a run that could not be done.
    const auto r = orvRun({"lote", "-j", "3", "--csv", out.file("csv"), received->in});
    EXPECT_EQ(r.status, 1) << r.err;
    // The three situations add up to the total, 5 + 3 + 7 = 15. The duplicates are counted across
    // them: HOSP_erros.zip is one of the 3 and sub/HOSP_copia.zip one of the 5.
    EXPECT_NE(r.out.find("Arquivos lidos: 15; sem erros: 5; com erros: 3; recusados: 7; duplicados: 2;"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" arquivos/s\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    const auto rows = readCsv(out.file("csv/resumo.csv"));
    ASSERT_FALSE(rows.empty());
    // The cells are read by position below, so a column added or moved here changes the indices
    // there: 2 is numcad, 6 situacao, 7 n_erros, 8 motivo, 9 duplicado and 10 vigente.
    EXPECT_EQ(rows[0], (Row{"arquivo", "sha256", "numcad", "cnpj", "tipo_form", "nome", "situacao", "n_erros", "motivo",
                            "duplicado", "vigente"}));
    // clang-format off
    const std::vector<Expected> expected = {
        {"DIAG_erros.zip", "erros", "", "", "vigente"},
        {"DIAG_limpo.zip", "ok", "", "", "vigente"},
        {"DIAG_troca.zip", "ok", "nome do arquivo não corresponde ao tipo de formulário S (SIMP.ZIP)", "", "vigente"},
        {"HOSP_erros.zip", "erros", "", "duplicado", ""},
        {"HOSP_limpo.zip", "ok", "", "", "vigente"},
        {"SIMP_limpo.zip", "ok", "", "", "vigente"},
        {"ruim/danificado.zip", "recusado", "T_0511", "", ""},
        {"ruim/falta.zip", "recusado", "falta a entrada \"T_CAD.YG0\"", "", ""},
        {"ruim/grande.zip", "recusado", "entrada \"T_OBS.MB\" passa de 16 MiB descompactada", "", ""},
        {"ruim/nao_zip.zip", "recusado", "não é um arquivo ZIP", "", ""},
        {"ruim/slip.zip", "recusado", "entrada \"../T_CAD.DB\": só nomes simples", "", ""},
        {"ruim/truncado.zip", "recusado", "ZIP", "", ""},
        {"ruim/vazio.zip", "recusado", "o arquivo não contém questionário (T_CAD sem registro)", "", ""},
        // The same NUMCAD as HOSP_erros.zip, written after it: the current one.
        {"sub/HOSP_copia.zip", "ok", "", "duplicado", "vigente"},
        {"sub/SIMP_ERROS.ZIP", "erros", "", "", "vigente"},
    };
    // clang-format on
    ASSERT_EQ(rows.size(), expected.size() + 1);
    // Row 0 is the header, so the archive at `i` is in row i + 1. The list is in byte order, in
    // which capitals precede small letters: "SIMP_limpo.zip" comes before "ruim/" and "sub/".
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Row& row = rows[i + 1];
        const Expected& e = expected[i];
        // Must be an ASSERT_: the lines below read up to row[10].
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(rel(row[0]), e.file);
        EXPECT_EQ(row[1], orv::receive::sha256Hex(readBytes(row[0])));
        EXPECT_EQ(row[6], e.status) << e.file;
        if (e.reason.empty())
            EXPECT_EQ(row[8], "") << e.file;
        else
            EXPECT_NE(row[8].find(e.reason), std::string::npos) << e.file << ": " << row[8];
        EXPECT_EQ(row[9], e.duplicate) << e.file;
        EXPECT_EQ(row[10], e.current) << e.file;
        // A refused archive has an empty count, not "0", which would say that it was checked and
        // found clean.
        if (e.status == "recusado") {
            EXPECT_EQ(row[2], "") << e.file;
            EXPECT_EQ(row[7], "") << e.file;
        } else {
            // The type comes from the tables, not from the file name; DIAG_troca.zip is the one
            // archive where the two differ.
            EXPECT_EQ(row[4], e.file == "DIAG_troca.zip" ? "S" : typeOf(fs::path(e.file).filename().string()));
            EXPECT_EQ(row[3], "11222333000181");
            // Checks both directions: a count of zero goes with "ok", and any other count with
            // "erros".
            EXPECT_EQ(row[7] == "0", e.status == "ok") << e.file;
        }
    }
    // Row 4 is HOSP_erros.zip, the fourth archive in path order after the header.
    EXPECT_EQ(rows[4][5], "Hospital São José, \"Central\"");
    EXPECT_EQ(rows[4][2], "0000000004");
}

// Unpacks an archive's entries into a folder, as a clerk would, for `orv critica`.
void unpack(const std::string& archivePath, const std::string& folder)
{
    // A failed ASSERT_ leaves this function only; the calling test goes on, already marked as
    // failed.
    const auto r = orv::archive::readArchiveFile(archivePath);
    ASSERT_TRUE(r.ok) << r.reason;
    fs::create_directories(folder);
    for (const auto& e : r.archive.entries)
        writeBytes(folder + "/" + e.name, e.bytes);
}

TEST_F(Lote, ListsTheMessagesOfEachArchiveAsOrvCriticaDoesOnItsTablesUnpacked)
{
    TempDir out;
    ASSERT_EQ(orvRun({"lote", "--csv", out.path, received->in}).status, 1);
    const auto rows = readCsv(out.file("erros.csv"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (Row{"arquivo", "numcad", "tipo_form", "bloco", "codigo", "mensagem"}));
    // Messages are added in file order, so each list keeps the order in which the archive's rows
    // were written; the comparison with `orv critica` depends on it.
    std::map<std::string, std::vector<std::string>> byArchive;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 6u);
        const std::string& m = rows[i][5];
        byArchive[rel(rows[i][0])].push_back(m);
        // Block and code as the message carries them.
        EXPECT_EQ(m.rfind("Bloco" + rows[i][3] + " Erro: " + rows[i][4], 0), 0u) << m;
    }
    // Only archives with messages have rows: the clean ones give none, and the refused ones have
    // their reason in resumo.csv instead.
    EXPECT_EQ(byArchive.size(), 3u);
    for (const char* name : {"HOSP_erros.zip", "DIAG_erros.zip", "sub/SIMP_ERROS.ZIP"}) {
        TempDir unpacked;
        unpack(received->in + "/" + name, unpacked.path);
        const auto critica = orvRun({"critica", unpacked.path});
        EXPECT_EQ(critica.status, 1) << name << critica.err;
        // `orv critica` prints one message per line, so the joined list must equal its whole
        // output, in text and in order.
        std::string listed;
        for (const auto& m : byArchive[name])
            listed += m + "\n";
        // Without this, two empty lists would agree and the comparison would prove nothing.
        EXPECT_FALSE(byArchive[name].empty()) << name;
        EXPECT_EQ(listed, critica.out) << name;
    }
}

TEST_F(Lote, WritesOneRowPerQuestionnaireInEveryTableFile)
{
    TempDir out;
    ASSERT_EQ(orvRun({"lote", "--csv", out.path, received->in}).status, 1);
    for (const auto& t : orv::store::schema()) {
        const auto rows = readCsv(out.file(std::string(t.name) + ".csv"));
        ASSERT_EQ(rows.size(), 9u) << t.name; // header + the eight readable archives
        // One column more than the table has fields, because the archive's path comes first; field
        // `f` is therefore in column f + 1.
        ASSERT_EQ(rows[0].size(), t.def.fields.size() + 1);
        EXPECT_EQ(rows[0][0], "arquivo");
        for (std::size_t f = 0; f < t.def.fields.size(); ++f)
            EXPECT_EQ(rows[0][f + 1], t.def.fields[f].name);
    }
    // Finds a cell by field name and archive. An unknown field leaves `c` one past the header's
    // end, where at() throws instead of reading a wrong cell. "<ausente>" tells an archive without
    // a row from one whose cell is empty.
    auto column = [&](const std::string& table, const std::string& field, const std::string& archive) {
        const auto rows = readCsv(out.file(table + ".csv"));
        std::size_t c = 0;
        while (c < rows[0].size() && rows[0][c] != field)
            ++c;
        for (const auto& row : rows)
            if (rel(row[0]) == archive)
                return row.at(c);
        return std::string("<ausente>");
    };
    EXPECT_EQ(column("T_0511", "V0501", "HOSP_erros.zip"), "12");
    // An unanswered number stays empty and does not become 0.
    EXPECT_EQ(column("T_0511", "V0502", "HOSP_erros.zip"), "");
    EXPECT_EQ(column("T_0104", "V036A", "DIAG_erros.zip"), "2.5");
    EXPECT_EQ(column("T_OBS", "OBS", "HOSP_erros.zip"), "Primeira linha, com vírgula\r\nsegunda \"linha\"");
    EXPECT_EQ(column("T_CAD", "NUMCAD", "sub/HOSP_copia.zip"), "0000000004");
    EXPECT_EQ(column("T_CAD", "NUMCAD", "ruim/falta.zip"), "<ausente>");
}

TEST_F(Lote, GivesTheSameFilesForOneThreadAndForEight)
{
    // Fifteen archives in chunks of four make four chunks, 4 + 4 + 4 + 3, so the order must hold
    // across chunks as well as within one.
    TempDir one, eight;
    // Small chunks, so that eight threads really share the work.
    orv::cli::setLoteHook([](orv::receive::BatchOptions& options, const auto&) { options.chunkSize = 4; });
    const auto a = orvRun({"lote", "-j", "1", "--csv", one.path, received->in});
    const auto b = orvRun({"lote", "-j8", "--csv", eight.path, received->in});
    // The hook is global to the process; left in place, it would set the chunk size of the runs in
    // later tests too.
    orv::cli::setLoteHook({});
    EXPECT_EQ(a.status, 1);
    EXPECT_EQ(b.status, 1);
    const auto first = snapshot(one.path), second = snapshot(eight.path);
    // resumo.csv, erros.csv and one file for each of the ten tables.
    EXPECT_EQ(first.size(), 12u);
    EXPECT_TRUE(first == second);
}

TEST_F(Lote, WritesNothingOutsideItsOutputsAndLeavesNoTemporaryFile)
{
    TempDir out;
    // Taken over the whole root, so that it covers the archives and also the folders their tables
    // were written in.
    const auto before = snapshot(received->root.path);
    ASSERT_EQ(orvRun({"lote", "--csv", out.file("saida/csv"), "--sqlite", out.file("lote.db"), received->in}).status,
              1);
    EXPECT_TRUE(before == snapshot(received->root.path));
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(out.path))
        names.push_back(fs::relative(e.path(), out.path).string());
    // The directory iterator gives no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    // The list is exact and includes the folders, so a SQLite journal or a temporary CSV left
    // behind would make it differ.
    std::vector<std::string> expected{"lote.db", "saida", "saida/csv", "saida/csv/erros.csv", "saida/csv/resumo.csv"};
    for (const auto& t : orv::store::schema())
        expected.push_back("saida/csv/" + std::string(t.name) + ".csv");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(Lote, AFailedRunLeavesNoHalfFile)
{
    TempDir out;
    writeBytes(out.file("outro.db"), "um arquivo que não é banco de dados");
    const auto r = orvRun({"lote", "--csv", out.file("csv"), "--sqlite", out.file("outro.db"), received->in});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("não é um banco de dados SQLite"), std::string::npos) << r.err;
    // The CSV folder may be created before the database is found to be unusable, but no file may
    // be in it: the outputs appear together or not at all.
    EXPECT_TRUE(fs::is_empty(out.file("csv")));
    EXPECT_TRUE(readBytes(out.file("outro.db")) == "um arquivo que não é banco de dados");
}

TEST_F(Lote, ExitsZeroWhenEveryArchiveIsClean)
{
    // Archives named one by one on the command line, where the other tests give a folder.
    const auto r = orvRun({"lote", received->in + "/HOSP_limpo.zip", received->in + "/SIMP_limpo.zip"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Arquivos lidos: 2; sem erros: 2; com erros: 0; recusados: 0; duplicados: 0;", 0), 0u)
        << r.out;
}

TEST_F(Lote, RefusesABadCommandLineOrAnOutputThatCannotBeWritten)
{
    TempDir out;
    writeBytes(out.file("arquivo"), "x");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"lote"}, "nenhum arquivo ou pasta"},
        {{"lote", "--xml", "x", received->in}, "opção desconhecida: --xml"},
        {{"lote", "-j", "0", received->in}, "valor inválido para -j"},
        {{"lote", "-j", received->in}, "valor inválido para -j"},
        {{"lote", "-j", "65", received->in}, "-j aceita de 1 a 64"},
        {{"lote", "-j9999", received->in}, "-j aceita de 1 a 64"},
        {{"lote", "--csv"}, "valor inválido para --csv"},
        {{"lote", out.file("nada")}, "entrada não encontrada"},
        {{"lote", "/dev/null"}, "não é um arquivo comum nem uma pasta: /dev/null"},
        {{"lote", "--csv", out.file("arquivo"), received->in}, "pasta de saída inválida"},
        {{"lote", "--sqlite", out.file("arquivo"), received->in}, "banco de dados"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each of these must be found before any result is printed, hence the empty standard
        // output. In the case of "-j" followed by the folder, the path is taken as the option's
        // value and is refused as a number.
        const auto r = orvRun(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.err;
    }
    // Two cases name this file as an output; neither may have changed it.
    EXPECT_TRUE(readBytes(out.file("arquivo")) == "x");
}

TEST_F(Lote, StoresTypedRowsInSqliteAndReplacesThemWhenRunAgain)
{
    TempDir out;
    const std::string path = out.file("lote.db");
    ASSERT_EQ(orvRun({"lote", "-j", "2", "--sqlite", path, received->in}).status, 1);
    // Opens the database anew at each call, so that it sees what the run just finished has
    // written.
    auto counts = [&] {
        orv::test::SqliteReader db(path);
        std::vector<std::string> c;
        for (const char* t : {"arquivos", "erros", "T_CAD", "T_0511", "T_OBS"})
            c.push_back(db.one(std::string("SELECT count(*) FROM ") + t));
        return c;
    };
    const auto first = counts();
    EXPECT_EQ(first[0], "15");
    // Refused archives have a row in arquivos but none in the tables: 15 - 7 = 8.
    EXPECT_EQ(first[2], "8");
    {
        orv::test::SqliteReader db(path);
        // sum() passes over the NULL of the refused archives, so the total must equal the number
        // of rows in erros.
        EXPECT_EQ(db.one("SELECT sum(n_erros) FROM arquivos"), first[1]);
        EXPECT_EQ(db.one("SELECT count(*) FROM arquivos WHERE situacao = 'recusado' AND n_erros IS NULL"), "7");
        EXPECT_EQ(db.column("SELECT arquivo FROM arquivos WHERE duplicado = 1 ORDER BY arquivo").size(), 2u);
        // The table rows are keyed by the archive's SHA-256 and not by its path; this subquery
        // goes from the one to the other.
        const std::string hosp = "(SELECT sha256 FROM arquivos WHERE arquivo LIKE '%/HOSP_erros.zip')";
        // A number is stored as a number: the answer "12" comes back as the real 12.0, and the
        // unanswered field below as NULL, not as 0 or an empty text.
        EXPECT_EQ(db.one("SELECT typeof(V0501) || ' ' || V0501 FROM T_0511 WHERE sha256 = " + hosp), "real 12.0");
        EXPECT_EQ(db.one("SELECT typeof(V0502) FROM T_0511 WHERE sha256 = " + hosp), "null");
        EXPECT_EQ(db.one("SELECT typeof(V021) || ' ' || V021 FROM T_CAD WHERE sha256 = " + hosp),
                  "text Hospital São José, \"Central\"");
        EXPECT_EQ(db.one("SELECT OBS FROM T_OBS WHERE sha256 = " + hosp),
                  "Primeira linha, com vírgula\r\nsegunda \"linha\"");
        EXPECT_EQ(db.one("SELECT V036A FROM T_0104 WHERE NUMCAD = '0000000005'"), "2.5");
        EXPECT_EQ(db.one("SELECT sha256 FROM arquivos WHERE arquivo LIKE '%/HOSP_erros.zip'"),
                  orv::receive::sha256Hex(readBytes(received->in + "/HOSP_erros.zip")));
        // Messages in list order, numbered.
        const auto listed = db.column("SELECT mensagem FROM erros WHERE sha256 = " + hosp + " ORDER BY ordem");
        EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
        EXPECT_FALSE(listed.empty());
        // Indexes that SQLite makes by itself for a key have a NULL `sql` and do not match, so
        // this finds only one made by a CREATE INDEX.
        EXPECT_NE(db.one("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE '%NUMCAD%'"), "0");
    }
    ASSERT_EQ(orvRun({"lote", "--sqlite", path, received->in}).status, 1);
    // The same archives have the same SHA-256, so the second run must replace their rows; had it
    // added them, the counts would have doubled.
    EXPECT_EQ(counts(), first);
}

// Every column of every table of the database, its values in the order the
// rows were written, each with its type.
std::map<std::string, std::vector<std::string>> databaseColumns(const std::string& path)
{
    // typeof and quote together keep apart values that print alike: the real 12.0 gives
    // "real:12.0", the text "12.0" gives "text:'12.0'", and NULL gives "null:NULL". Ordering by
    // rowid makes the order of writing part of the comparison.
    orv::test::SqliteReader db(path);
    std::map<std::string, std::vector<std::string>> columns;
    for (const std::string& table : db.column("SELECT name FROM sqlite_master WHERE type = 'table'"))
        for (const std::string& c : db.column("SELECT name FROM pragma_table_info('" + table + "')"))
            columns[table + "." + c] = db.column("SELECT typeof(\"" + c + "\") || ':' || quote(\"" + c + "\") FROM \"" +
                                                 table + "\" ORDER BY rowid");
    return columns;
}

TEST_F(Lote, GivesTheSameDatabaseWhetherOneThreadOrSeveralWriteIt)
{
    TempDir out;
    // The same bytes under a second name: one archive, known by its SHA-256,
    // whose rows are those of the later path.
    fs::create_directories(out.file("copias"));
    fs::copy_file(received->in + "/HOSP_limpo.zip", out.file("copias/HOSP_limpo.zip"));
    const std::string sha = orv::receive::sha256Hex(readBytes(received->in + "/HOSP_limpo.zip"));
    // The two temporary folders have names that are not known beforehand, so which copy comes
    // later in path order has to be worked out here.
    const std::string later = std::max(out.file("copias/HOSP_limpo.zip"), received->in + "/HOSP_limpo.zip");
    // Chunks of four: the two copies in different chunks; of sixty-four: in one.
    for (const std::size_t chunk : {std::size_t{4}, std::size_t{64}}) {
        orv::cli::setLoteHook([chunk](orv::receive::BatchOptions& options, const auto&) { options.chunkSize = chunk; });
        const std::string one = out.file("um" + std::to_string(chunk) + ".db");
        const std::string six = out.file("seis" + std::to_string(chunk) + ".db");
        const auto a = orvRun({"lote", "-j", "1", "--sqlite", one, out.file("copias"), received->in});
        const auto b = orvRun({"lote", "-j", "6", "--sqlite", six, out.file("copias"), received->in});
        // Reset before the ASSERT_ lines, which could leave the test with the hook still set.
        orv::cli::setLoteHook({});
        ASSERT_EQ(a.status, 1) << a.err;
        ASSERT_EQ(b.status, 1) << b.err;
        const auto first = databaseColumns(one), second = databaseColumns(six);
        // Guards against a comparison of two nearly empty databases, which would succeed without
        // showing anything.
        EXPECT_GT(first.size(), 1000u) << chunk;
        EXPECT_EQ(first.size(), second.size()) << chunk;
        for (const auto& [column, values] : first) {
            EXPECT_FALSE(values.empty()) << column;
            EXPECT_EQ(values, second.at(column)) << column << " in chunks of " << chunk;
        }
        orv::test::SqliteReader db(six);
        EXPECT_EQ(db.column("SELECT arquivo FROM arquivos WHERE sha256 = '" + sha + "'"),
                  std::vector<std::string>{later})
            << chunk;
        EXPECT_EQ(db.one("SELECT count(*) FROM T_CAD WHERE sha256 = '" + sha + "'"), "1") << chunk;
        // Sixteen files were given, but two have the same bytes and share one row.
        EXPECT_EQ(db.one("SELECT count(*) FROM arquivos"), "15") << chunk;
    }
}

// A run ended half-way through its fourth chunk of two archives: a new
// database shows nothing under its name until the run is done; an existing
// one keeps the chunks committed before, each archive whole (a transaction
// of two archives: three chunks; of four: the first two, the third being
// in the transaction that was never committed). Either way the next run
// finds what it expects and nothing of the dead run stays.
TEST_F(Lote, ARunKilledHalfWayLeavesWholeArchivesOnly)
{
    // `kept` is the number of archives expected in the database after the stop, as text because
    // the reader returns text. It is used only when the database existed before.
    struct Case {
        bool existing;
        const char* perCommit;
        const char* kept;
    };
    for (const Case& c : {Case{false, "commit=2", ""}, Case{true, "commit=2", "6"}, Case{true, "commit=4", "4"}}) {
        const bool existing = c.existing;
        SCOPED_TRACE(std::string(existing ? "into an existing database, " : "into a new database, ") + c.perCommit);
        TempDir out;
        const std::string path = out.file("lote.db");
        if (existing) {
            // A database with no table yet, as another tool may have made it.
            sqlite3* made = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &made), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(made, "PRAGMA user_version=7", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(made);
        }
        // `orv` with a step hook that ends the run at that point.
        const std::string driver = std::string(ORV_BINARY_DIR) + "/bin/orv_lote_stop";
        // The hook ends the whole process, so this run needs one of its own; within the test's
        // process it would end the tests as well.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child leaves by _exit, so that it does not run the exit handlers or flush the
            // buffers it inherited from the test process. 126 tells that the output could not be
            // redirected, 127 that the driver could not be started.
            if (!std::freopen(out.file("saida.txt").c_str(), "w", stdout))
                ::_exit(126);
            ::execl(driver.c_str(), "orv_lote_stop", "chunk=2", "stop=3", c.perCommit, "lote", "-j", "2", "--sqlite",
                    path.c_str(), received->in.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // Any other status means that the run ended elsewhere, and the state checked below would
        // not be that of a stop half-way.
        ASSERT_EQ(WEXITSTATUS(status), 9) << "the child did not stop at its hook";
        if (!existing) {
            EXPECT_FALSE(fs::exists(path));
            // What was begun lies under a hidden name of the dead process.
            EXPECT_EQ(paradox_test::hiddenNamesIn(out.path).size(), 1u);
        } else {
            orv::test::SqliteReader db(path);
            EXPECT_EQ(db.one("PRAGMA integrity_check"), "ok");
            EXPECT_EQ(db.one("PRAGMA user_version"), "7");
            EXPECT_EQ(db.one("SELECT count(*) FROM arquivos"), c.kept);
            // Every archive there is whole: its messages and, when readable, its row in every table.
            EXPECT_EQ(db.one("SELECT count(*) FROM arquivos a WHERE n_erros <> "
                             "(SELECT count(*) FROM erros e WHERE e.sha256 = a.sha256)"),
                      "0");
            for (const auto& t : orv::store::schema())
                EXPECT_EQ(db.one("SELECT count(*) FROM arquivos a WHERE situacao <> 'recusado' AND NOT EXISTS "
                                 "(SELECT 1 FROM \"" +
                                 std::string(t.name) + "\" r WHERE r.sha256 = a.sha256)"),
                          "0")
                    << t.name;
            // The opposite direction: no questionnaire row without its archive.
            EXPECT_EQ(db.one("SELECT count(*) FROM T_CAD WHERE sha256 NOT IN (SELECT sha256 FROM arquivos)"), "0");
        }
        // Runs without the stop and over whatever the dead run left, and must reach the same
        // totals as a run into a fresh database.
        ASSERT_EQ(orvRun({"lote", "--sqlite", path, received->in}).status, 1);
        orv::test::SqliteReader db(path);
        EXPECT_EQ(db.one("SELECT count(*) FROM arquivos"), "15");
        EXPECT_EQ(db.one("SELECT count(*) FROM T_CAD"), "8");
        // One current archive per questionnaire: the eight readable archives have seven different
        // NUMCADs, as 0000000004 occurs twice.
        EXPECT_EQ(db.one("SELECT count(*) FROM arquivos WHERE vigente = 1"),
                  db.one("SELECT count(DISTINCT numcad) FROM arquivos WHERE situacao <> 'recusado' AND numcad <> ''"));
        // The hidden file that the dead process left must have been removed by this later run.
        EXPECT_EQ(paradox_test::hiddenNamesIn(out.path), std::vector<std::string>{});
    }
}

} // namespace
