// The outputs of `orv lote` as their readers meet them: a spreadsheet that
// opens the CSV files, two runs into one database, runs stopped by a signal,
// output paths that are not plain files.
#include "cli/lote_hook.h"
#include "receive/batch.h"
#include "receive/csv_output.h"
#include "receive/entry_times.h"
#include "testing/cli_run.h"
#include "testing/lote_outputs.h"
#include "testing/mounts.h"
#include "testing/received_archives.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orv::test::Answers;
using orv::test::orvRun;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// The base of the questionnaires in this file. Tests change single answers afterwards, so two
// archives of one NUMCAD can carry different bytes.
Answers answers(const std::string& tipo, const std::string& numcad)
{
    Answers a = orv::test::identified(tipo, numcad);
    a["V031"] = "3";
    return a;
}

// One archive of `a` at `path`, its entries dated `dosDate`.
void putArchive(const TempDir& work, const std::string& path, const Answers& a, std::uint16_t dosDate = 0x21)
{
    // The counter gives each call a table folder of its own, so the tables of one archive never
    // end up in the next. These folders lie directly under the work folder, outside the input
    // folders that the runs are given.
    static int n = 0;
    const std::string folder = work.file("tabelas-" + std::to_string(n++));
    orv::test::writeQuestionnaire(folder, a);
    fs::create_directories(fs::path(path).parent_path());
    // The default date 0x21 is 1 << 5 | 1, so year 0, month 1, day 1: 1980-01-01, the earliest
    // valid date of the format. Tests that compare ages pass a date of their own.
    writeBytes(path, orv::test::zipFiles(orv::test::tableFiles(folder), {}, dosDate));
}

// Packs a date as ZIP entries store it: years since 1980 from bit 9 up, the month in bits 5 to 8,
// the day in bits 0 to 4. 2005-03-01 gives 25 << 9 | 3 << 5 | 1 = 12800 + 96 + 1 = 0x3261. The
// year stands highest, so a later date is also a larger number. Years before 1980 cannot be
// expressed.
constexpr std::uint16_t dosDate(int year, int month, int day)
{
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}

// Every file under `dir`, hidden ones too.
std::vector<std::string> listing(const std::string& dir)
{
    // The walk yields subfolders as well as files, and it throws if `dir` does not exist, so
    // callers need the folder to be there or must check first.
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(e.path(), dir).string());
    // Directory order is unspecified; sorting makes the result comparable with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// --- Spreadsheet safety -----------------------------------------------------

const std::vector<std::string> hostile = {
    "=HYPERLINK(\"http://x/?\"&A1,\"clique\")", "+cmd|' /C calc'!A0", "@SUM(1,2)", "-2+3", "\t=1+1", "\r=1+1",
};

// Pins two rules that work together: the apostrophe goes before a first character that could start
// a formula, and the quotes go around the result. So "=a,b" becomes "'=a,b" inside quotes, the
// apostrophe within them. A tab needs the apostrophe but no quotes, a CR needs both. An "="
// further in, or text that already starts with an apostrophe, stays as it is.
TEST(CsvText, GuardsEveryFormulaStartAndLeavesOtherTextAlone)
{
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"=1+1", "'=1+1"},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@A1", "'@A1"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"=a,b", "\"'=a,b\""},
        {"a=1", "a=1"},
        {"'já", "'já"},
        {"", ""},
        {"Hospital \"X\"", "\"Hospital \"\"X\"\"\""},
    };
    for (const Case& c : cases) {
        // The function appends, so each case starts from an empty line.
        std::string line;
        orv::receive::appendCsvText(line, c.in);
        EXPECT_EQ(line, c.out) << c.in;
    }
}

// The cells of a Gnumeric file: a formula is stored without a ValueType.
std::vector<std::string> gnumericCells(const std::string& path)
{
    // The file is gzip-compressed XML. A failed open is only recorded as a test failure and does
    // not stop the helper, which is why the loop and the close below check `f` again; the result
    // is then an empty list.
    gzFile f = gzopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    std::string xml;
    char buf[65536];
    // gzread gives 0 at the end and -1 on an error, and both end the loop.
    for (int n; f && (n = gzread(f, buf, sizeof buf)) > 0;)
        xml.append(buf, static_cast<std::size_t>(n));
    if (f)
        gzclose(f);
    std::vector<std::string> cells;
    // Matches just the opening tag of a cell, since the attributes are all that the callers look
    // at.
    const std::regex cell("<gnm:Cell [^>]*>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it)
        cells.push_back(it->str());
    return cells;
}

// Counts the cells whose tag has no ValueType. An empty list gives 0 as well, so a caller that
// expects no formulas must also check that there were cells.
std::size_t formulas(const std::vector<std::string>& cells)
{
    return static_cast<std::size_t>(std::count_if(
        cells.begin(), cells.end(), [](const std::string& c) { return c.find("ValueType=") == std::string::npos; }));
}

// Asks the shell, whose `command -v` ends with status 0 when the name can be run; its output is
// thrown away.
bool haveProgram(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Carries hostile texts from the archives through a real run into both outputs, then lets a
// spreadsheet program judge the CSV files. The guard belongs to the CSV alone: the database must
// return each text byte for byte, without the apostrophe.
TEST(CsvOutput, ASpreadsheetOpensEveryFileWithoutAFormulaWhileTheDatabaseKeepsTheExactText)
{
    if (!haveProgram("ssconvert"))
        GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
    TempDir work;
    const std::string in = work.file("recebidos");
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        // The suffix runs from 1 to 6, which keeps each NUMCAD at ten digits, 0000000001 to
        // 0000000006.
        Answers a = answers("H", "000000000" + std::to_string(i + 1));
        a["V021"] = hostile[i];
        // The list is shifted by one, so an archive holds two different texts and each text passes
        // through both fields. The first archive has hostile[0] as V021 and hostile[1] as its
        // observation, which the last check relies on.
        a["T_OBS.OBS"] = hostile[(i + 1) % hostile.size()];
        a["V0501"] = "12";
        putArchive(work, in + "/HOSP_" + std::to_string(i) + ".zip", a);
    }
    const std::string csv = work.file("csv"), db = work.file("lote.db");
    const auto r = orvRun({"lote", "--csv", csv, "--sqlite", db, in});
    // Status 2 is the one these tests take as a failed run. Other statuses pass here, as the
    // checks below look at the outputs themselves.
    ASSERT_NE(r.status, 2) << r.err;

    // The check can see a formula: a raw CSV with one is read as one.
    writeBytes(work.file("cru.csv"), "a\r\n=1+1\r\n");
    ASSERT_EQ(
        std::system(("ssconvert " + work.file("cru.csv") + " " + work.file("cru.gnumeric") + " 2>/dev/null").c_str()),
        0);
    // Of the two cells, the heading "a" has a ValueType and "=1+1" has none, so the count is
    // exactly 1. Without this control, a change in how the spreadsheet writes its files could make
    // the zero counts below meaningless.
    ASSERT_EQ(formulas(gnumericCells(work.file("cru.gnumeric"))), 1u);

    // Guards against the opposite error: a writer that turned each value into text would also show
    // no formulas. Cells are summed over all files, because not each file need have a number.
    std::size_t numbers = 0;
    for (const auto& e : fs::directory_iterator(csv)) {
        const std::string out = work.file(e.path().stem().string() + ".gnumeric");
        ASSERT_EQ(std::system(("ssconvert " + e.path().string() + " " + out + " 2>/dev/null").c_str()), 0) << e.path();
        const auto cells = gnumericCells(out);
        // A conversion that yielded no cells would pass the formula check with 0 of 0.
        EXPECT_FALSE(cells.empty()) << e.path();
        EXPECT_EQ(formulas(cells), 0u) << e.path();
        for (const auto& c : cells)
            numbers += c.find("ValueType=\"40\"") != std::string::npos ? 1 : 0;
    }
    EXPECT_GT(numbers, 0u) << "number fields stay numbers";

    const std::string resumo = readBytes(csv + "/resumo.csv");
    // The text holds both a comma and quotes: the field is quoted, its inner quotes are doubled,
    // and the apostrophe stands right after the opening quote.
    EXPECT_NE(resumo.find("\"'=HYPERLINK(\"\"http://x/?\"\"&A1,\"\"clique\"\")\""), std::string::npos) << resumo;
    // The plain answer 12 appears between bare commas, with neither quotes nor an apostrophe.
    EXPECT_NE(readBytes(csv + "/T_0511.csv").find(",12,"), std::string::npos);

    orv::test::SqliteReader d(db);
    // The archives are named HOSP_0 to HOSP_5, so ordering by path gives back the order of
    // `hostile` and the two lists can be compared directly.
    const auto names = d.column("SELECT nome FROM arquivos ORDER BY arquivo");
    EXPECT_EQ(names, hostile);
    EXPECT_EQ(d.one("SELECT OBS FROM T_OBS WHERE NUMCAD = '0000000001'"), hostile[1]);
}

TEST(CsvOutput, TheHelpTellsOfTheApostropheAndOfEveryOutput)
{
    const auto r = orvRun({"lote", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* part : {"uso: orv lote ", "apóstrofo", "=, +, -, @, TAB ou CR", "--csv", "--sqlite", "--spss",
                             "--stata", "--relatorio", "vigentes_T_"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
}

// --- Resubmission ---

// A ZIP of three entries whose central directory dates them as given.
std::string datedZip(const std::vector<std::uint16_t>& dates)
{
    // One entry per given date, named T0.DB, T1.DB and so on. The builder's bytes are patched
    // afterwards, and only in the central directory; the local headers keep what the builder
    // wrote, so a reader that took its dates from there would fail.
    zip_test::ZipBuilder b;
    for (std::size_t i = 0; i < dates.size(); ++i)
        b.add("T" + std::to_string(i) + ".DB", "x");
    std::string bytes = b.bytes();
    std::size_t at = 0;
    for (const std::uint16_t d : dates) {
        // PK\x01\x02 starts a central directory record, while local headers start with PK\x03\x04
        // and are passed over. The records come in the order of adding, so the nth match belongs
        // to the nth date.
        at = bytes.find("PK\x01\x02", at);
        // The date sits at offset 14 of the record and the time at offset 12, both with the low
        // byte first. The time 0x0820 is 1 << 11 | 1 << 5, hour 1 and minute 1.
        bytes[at + 14] = static_cast<char>(d & 0xff);
        bytes[at + 15] = static_cast<char>(d >> 8);
        bytes[at + 12] = 0x20; // 01:01:00
        bytes[at + 13] = 0x08;
        // Steps past the signature just handled; otherwise the next search would find the same
        // record again.
        at += 4;
    }
    return bytes;
}

TEST(EntryTimes, TheNewestEntryOfTheCentralDirectory)
{
    struct Case {
        std::vector<std::uint16_t> dates;
        std::string text;
    };
    // In the second case the newest date stands in the middle, so taking the first or the last
    // entry would not do. With no usable date the text is empty.
    const std::vector<Case> cases = {
        {{dosDate(2005, 3, 1)}, "2005-03-01 01:01:00"},
        {{dosDate(2005, 3, 1), dosDate(2006, 12, 31), dosDate(2005, 7, 4)}, "2006-12-31 01:01:00"},
        {{dosDate(2000, 2, 29), 0}, "2000-02-29 01:01:00"}, // a zero date is no date
        {{0}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orv::receive::entryTimeText(orv::receive::latestEntryTime(datedZip(c.dates))), c.text) << c.text;
    // The raw values must order as the dates do, one day being enough to tell two archives apart.
    EXPECT_LT(orv::receive::latestEntryTime(datedZip({dosDate(2005, 3, 1)})),
              orv::receive::latestEntryTime(datedZip({dosDate(2005, 3, 2)})));
    // Input that cannot be read as a ZIP gives 0, the same value as an archive without a date.
    EXPECT_EQ(orv::receive::latestEntryTime("PK não é zip"), 0);
    EXPECT_EQ(orv::receive::latestEntryTime(""), 0);
    const std::string bytes = datedZip({dosDate(2005, 3, 9)});
    EXPECT_EQ(orv::receive::latestEntryTime(bytes.substr(0, bytes.size() - 5)), 0) << "a cut end record";
    // The end record is still whole here, but the directory position it states counts from the 40
    // bytes that are gone, so following it leads to the wrong place.
    EXPECT_EQ(orv::receive::latestEntryTime(bytes.substr(40)), 0) << "a directory out of reach";
}

// A first delivery in run1, then a corrected one in run2; the entry dates
// decide, not the names (the correction sorts first by path).
void putResubmissions(const TempDir& work)
{
    // Five archives for three establishments. 0000000001 has HOSP_b of March 1 and HOSP_a of March
    // 9, decided by date; 0000000002 has SIMP and SIMP_z of the same day, decided by path;
    // 0000000003 has DIAG alone.
    putArchive(work, work.file("run1/HOSP_b.zip"), answers("H", "0000000001"), dosDate(2005, 3, 1));
    putArchive(work, work.file("run1/SIMP.zip"), answers("S", "0000000002"), dosDate(2005, 3, 1));
    putArchive(work, work.file("run2/HOSP_a.zip"), answers("H", "0000000001"), dosDate(2005, 3, 9));
    putArchive(work, work.file("run2/DIAG.zip"), answers("D", "0000000003"), dosDate(2005, 3, 9));
    // Same date as the one it competes with: the later path wins.
    Answers simp = answers("S", "0000000002");
    simp["V021"] = "Corrigido"; // other bytes: another archive
    putArchive(work, work.file("run2/SIMP_z.zip"), simp, dosDate(2005, 3, 1));
}

// An empty SQLite database, as another tool may have made it.
void makeEmptyDatabase(const std::string& path)
{
    sqlite3* made = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &made), SQLITE_OK);
    // Opening alone writes nothing to disk; setting user_version does, so a real database without
    // tables results. The 7 is read back after the run to show that this file was filled and not
    // replaced by another.
    ASSERT_EQ(sqlite3_exec(made, "PRAGMA user_version=7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(made);
}

// Runs the two deliveries one after the other, so the second must settle its archives against rows
// it did not write itself.
TEST(SqliteOutput, TwoRunsIntoOneDatabaseKeepOneCurrentArchivePerEstablishment)
{
    TempDir work;
    const std::string db = work.file("banco/lote.db"); // a folder that does not exist yet
    putResubmissions(work);

    const auto first = orvRun({"lote", "--sqlite", db, work.file("run1")});
    ASSERT_NE(first.status, 2) << first.err;
    const auto second = orvRun({"lote", "--sqlite", db, work.file("run2")});
    ASSERT_NE(second.status, 2) << second.err;
    // The printed count covers the archives of this run alone. That they compete with rows of the
    // first run shows only in the database.
    EXPECT_NE(second.out.find("duplicados: 0;"), std::string::npos) << "within the run: none" << second.out;

    {
        // This reader lives in a block of its own, so that the third run meets just the connection
        // that is held open on purpose.
        orv::test::SqliteReader d(db);
        // Pairs paths with one column by running both queries in the same order. Keys are made
        // relative to the work folder, whose name changes with each run. Should a query return
        // fewer rows, the map comes out short and the comparison fails instead of reading past the
        // end.
        auto byFile = [&](const std::string& column) {
            std::map<std::string, std::string> out;
            const auto files = d.column("SELECT arquivo FROM arquivos ORDER BY arquivo");
            const auto values = d.column("SELECT " + column + " FROM arquivos ORDER BY arquivo");
            for (std::size_t i = 0; i < files.size() && i < values.size(); ++i)
                out[fs::relative(files[i], work.path).string()] = values[i];
            return out;
        };
        // "duplicado" marks all archives of a NUMCAD that came more than once, the winner
        // included. "vigente" marks the one that counts, so HOSP_a has both and DIAG, which has no
        // rival, only the second.
        const std::map<std::string, std::string> duplicado{{"run1/HOSP_b.zip", "1"},
                                                           {"run1/SIMP.zip", "1"},
                                                           {"run2/DIAG.zip", "0"},
                                                           {"run2/HOSP_a.zip", "1"},
                                                           {"run2/SIMP_z.zip", "1"}};
        const std::map<std::string, std::string> vigente{{"run1/HOSP_b.zip", "0"},
                                                         {"run1/SIMP.zip", "0"},
                                                         {"run2/DIAG.zip", "1"},
                                                         {"run2/HOSP_a.zip", "1"},
                                                         {"run2/SIMP_z.zip", "1"}};
        EXPECT_EQ(byFile("duplicado"), duplicado);
        EXPECT_EQ(byFile("vigente"), vigente);
        // The recorded time comes from the entries in the ZIP, not from the moment of the run; the
        // first ten characters are its date.
        EXPECT_EQ(d.one("SELECT gravado_em FROM arquivos WHERE arquivo LIKE '%HOSP_a.zip'").substr(0, 10),
                  "2005-03-09");

        // The establishments counted once through the views.
        EXPECT_EQ(d.one("SELECT count(*) FROM T_CAD"), "5");
        // The tables keep the rows of all five archives, superseded ones too; the views narrow
        // them to one archive per establishment.
        EXPECT_EQ(d.one("SELECT count(*) FROM vigentes_T_CAD"), "3");
        EXPECT_EQ(d.one("SELECT count(DISTINCT NUMCAD) FROM vigentes_T_0511"), "3");
        EXPECT_EQ(d.one("SELECT count(*) FROM vigentes_T_OBS"), "3");
        EXPECT_EQ(d.one("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name LIKE 'vigentes_T_%'"), "10");
        EXPECT_EQ(d.one("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE '%_sha256'"), "12");
        // WAL mode would stay set in the file and could leave recent rows in a second file. In
        // "delete" mode the one file holds everything and can be copied by itself.
        EXPECT_EQ(d.one("PRAGMA journal_mode"), "delete");
        EXPECT_FALSE(fs::exists(db + "-wal"));
    }

    // A third run of the first folder again changes nothing but replaces its
    // rows, while an analyst's program holds the database open.
    orv::test::SqliteReader holder(db);
    // SQLite opens files lazily; this query makes the holder really read the database before the
    // next run writes to it.
    EXPECT_EQ(holder.one("SELECT count(*) FROM arquivos"), "5");
    const auto third = orvRun({"lote", "--sqlite", db, work.file("run1")});
    ASSERT_NE(third.status, 2) << third.err;
    orv::test::SqliteReader again(db);
    EXPECT_EQ(again.one("SELECT count(*) FROM arquivos"), "5");
    EXPECT_EQ(again.one("SELECT count(*) FROM vigentes_T_CAD"), "3");
    // In path order the flags are HOSP_b 0, SIMP 0, DIAG 1, HOSP_a 1, SIMP_z 1. Though written
    // last this time, the rows of run1 do not win: the order of the runs has no say. The inner
    // query fixes the order of the concatenation.
    EXPECT_EQ(again.one("SELECT group_concat(vigente, '') FROM (SELECT vigente FROM arquivos ORDER BY arquivo)"),
              "00111");
}

// A new database is built apart and settles "duplicado" and "vigente"
// itself; a database that exists already settles them over all its rows.
// Both give the same, refused archives and archives without a NUMCAD
// included.
TEST(SqliteOutput, ANewDatabaseSettlesResubmissionsAsAnExistingOneDoes)
{
    TempDir work;
    putResubmissions(work);
    writeBytes(work.file("run2/LIXO.zip"), "não é um arquivo zip");
    putArchive(work, work.file("run2/SEM_NUMCAD.zip"), answers("H", ""), dosDate(2005, 3, 9));
    putArchive(work, work.file("run1/SEM_NUMCAD_2.zip"), answers("D", ""), dosDate(2005, 3, 1));
    // Indexed by `existing`: 0 for the new database, 1 for the one made beforehand.
    std::map<std::string, std::string> flags[2];
    for (const bool existing : {false, true}) {
        const std::string db = work.file(existing ? "existente.db" : "novo.db");
        if (existing) {
            makeEmptyDatabase(db);
        }
        const auto r = orvRun({"lote", "-j", "3", "--sqlite", db, work.file("run1"), work.file("run2")});
        ASSERT_NE(r.status, 2) << r.err;
        orv::test::SqliteReader d(db);
        const auto files = d.column("SELECT arquivo FROM arquivos ORDER BY arquivo");
        // Joins both flags into one text: "10" is a superseded duplicate, "11" the current one
        // among duplicates, "01" an archive without a rival.
        const auto values = d.column("SELECT duplicado || vigente FROM arquivos ORDER BY arquivo");
        // The five resubmissions, the unreadable file and the two archives without a NUMCAD. A
        // refused file has its row too.
        ASSERT_EQ(files.size(), 8u);
        ASSERT_EQ(values.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            flags[existing][fs::relative(files[i], work.path).string()] = values[i];
        if (existing) {
            EXPECT_EQ(d.one("PRAGMA user_version"), "7");
        }
    }
    // The two archives with an empty NUMCAD both have "00": an empty number is no common identity,
    // so they neither duplicate each other nor become current.
    const std::map<std::string, std::string> expected{
        {"run1/HOSP_b.zip", "10"}, {"run1/SIMP.zip", "10"},       {"run1/SEM_NUMCAD_2.zip", "00"},
        {"run2/DIAG.zip", "01"},   {"run2/HOSP_a.zip", "11"},     {"run2/LIXO.zip", "00"},
        {"run2/SIMP_z.zip", "11"}, {"run2/SEM_NUMCAD.zip", "00"},
    };
    EXPECT_EQ(flags[0], expected) << "new database";
    EXPECT_EQ(flags[1], expected) << "existing database";
}

// Until the run is done a new database has no name of its own: a file that
// another program makes under that name meanwhile is never replaced, and
// nothing of the run stays beside it.
TEST(SqliteOutput, AFileMadeUnderItsNameDuringTheRunIsNeverReplaced)
{
    TempDir work;
    putResubmissions(work);
    // A name that is free and a name that holds an empty file must behave alike.
    for (const bool emptyFirst : {false, true}) {
        const std::string db = work.file(emptyFirst ? "vazio.db" : "lote.db");
        if (emptyFirst)
            writeBytes(db, "");
        // With one archive per chunk, the callback after the second falls in the middle of a run
        // of five, when rows exist but the database has not yet been given its name.
        orv::cli::setLoteHook([&](orv::receive::BatchOptions& options, const auto&) {
            options.chunkSize = 1;
            options.afterChunk = [&](std::size_t chunks) {
                if (chunks == 2)
                    writeBytes(db, "dados de outro programa");
            };
        });
        const auto r = orvRun({"lote", "--sqlite", db, work.file("run1"), work.file("run2")});
        // The hook is global and its callback refers to the local `db`, so it has to be taken away
        // before that goes out of scope or another test runs.
        orv::cli::setLoteHook({});
        EXPECT_EQ(r.status, 2) << db;
        EXPECT_NE(r.err.find("outro programa gravou um arquivo com este nome"), std::string::npos) << r.err;
        // The run reports failure and the other program's bytes survive, for a name that was free
        // at the start and for one that was empty.
        EXPECT_EQ(readBytes(db), "dados de outro programa");
        EXPECT_EQ(paradox_test::hiddenNamesIn(work.path), std::vector<std::string>{});
    }
}

// A link under the output's name stays a link: the database fills the file
// it names, whether that is empty or not there yet.
TEST(SqliteOutput, ALinkAsTheOutputNameFillsTheFileItNames)
{
    TempDir work;
    putResubmissions(work);
    for (const bool targetThere : {true, false}) {
        const std::string target = work.file(targetThere ? "alvo_vazio.db" : "alvo_novo.db");
        const std::string link = work.file(targetThere ? "link1.db" : "link2.db");
        if (targetThere)
            writeBytes(target, "");
        // symlink does not need its target to exist, so in the second round the link dangles until
        // the run makes the file.
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        const auto r = orvRun({"lote", "--sqlite", link, work.file("run1")});
        ASSERT_NE(r.status, 2) << r.err;
        EXPECT_TRUE(fs::is_symlink(link)) << link;
        // Opens the target by its own name: a database written in place of the link would not be
        // found here.
        orv::test::SqliteReader d(target);
        EXPECT_EQ(d.one("SELECT count(*) FROM arquivos"), "2") << target;
    }
    EXPECT_EQ(paradox_test::hiddenNamesIn(work.path), std::vector<std::string>{});
}

TEST(SqliteOutput, SaysInPortugueseWhatTheDatabaseRefused)
{
    TempDir work;
    Answers corrected = answers("H", "0000000001");
    // The same NUMCAD with another name, so that the two archives differ in content and ask for
    // two rows.
    corrected["V021"] = "Hospital corrigido";
    putArchive(work, work.file("in/HOSP_1.zip"), answers("H", "0000000001"));
    putArchive(work, work.file("in/HOSP_2.zip"), corrected);
    // A database whose `arquivos` someone made with one row per NUMCAD.
    const std::string db = work.file("lote.db");
    sqlite3* s = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &s), SQLITE_OK);
    // UNIQUE on numcad lets the first archive's row in and refuses the second, a refusal that
    // comes from SQLite itself in the middle of the insertion.
    ASSERT_EQ(sqlite3_exec(s,
                           "CREATE TABLE arquivos (sha256 TEXT NOT NULL, arquivo TEXT, numcad TEXT UNIQUE, cnpj TEXT, "
                           "tipo_form TEXT, nome TEXT, situacao TEXT, n_erros INTEGER, motivo TEXT, duplicado INTEGER)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(s);
    const auto r = orvRun({"lote", "--sqlite", db, work.file("in")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("banco de dados " + db + ": inclusão: um registro repetido foi recusado"), std::string::npos)
        << r.err;
    // SQLite's own English message for this contains both words, so neither may reach the user.
    EXPECT_EQ(r.err.find("constraint"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("UNIQUE"), std::string::npos) << r.err;
}

TEST(SqliteOutput, RefusesAPathThatIsNotAPlainFileWithoutBlocking)
{
    TempDir work;
    putArchive(work, work.file("in/HOSP_1.zip"), answers("H", "0000000001"));
    // Opening a FIFO normally waits until the other end is opened too. Nobody does that here, so a
    // run that opened the path before looking at its type would hang the test.
    ASSERT_EQ(::mkfifo(work.file("fifo").c_str(), 0600), 0);
    fs::create_directories(work.file("pasta"));
    std::vector<std::pair<std::string, std::string>> cases = {
        {work.file("fifo"), "não é um arquivo comum"},
        {work.file("pasta"), "é uma pasta"},
    };
    // Only root may make device nodes; other users run the first two cases. The pair 1, 5 is
    // /dev/zero on Linux.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(work.file("zero").c_str(), S_IFCHR | 0600, makedev(1, 5)), 0);
        cases.emplace_back(work.file("zero"), "não é um arquivo comum");
    }
    for (const auto& [path, message] : cases) {
        const auto r = orvRun({"lote", "--sqlite", path, work.file("in")});
        EXPECT_EQ(r.status, 2) << path;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    }
    struct stat st;
    // The refused paths must still be what they were, not replaced by a regular file.
    ASSERT_EQ(::stat(work.file("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (::geteuid() == 0) {
        ASSERT_EQ(::stat(work.file("zero").c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
}

TEST(SqliteOutput, APathThatReadsLikeAUriIsAFileOfThatName)
{
    TempDir work;
    putArchive(work, work.file("in/HOSP_1.zip"), answers("H", "0000000001"));
    // Read as a URI, this name would give a database in memory, lost at the
    // end of a run that reports success.
    const std::string name = "file:lote.db?mode=memory";
    const fs::path before = fs::current_path();
    // The name is only taken for a URI when it starts with "file:", so it has to be given relative
    // to the current folder. The old folder is restored before the first check, since a failed
    // ASSERT leaves the test at once.
    fs::current_path(work.path);
    const auto r = orvRun({"lote", "--sqlite", name, work.file("in")});
    fs::current_path(before);
    EXPECT_NE(r.status, 2) << r.err;
    ASSERT_TRUE(fs::is_regular_file(work.file(name)));
    // The full path starts with a slash, so the reader cannot take it for a URI either.
    orv::test::SqliteReader d(work.file(name));
    EXPECT_EQ(d.one("SELECT count(*) FROM arquivos"), "1");
    EXPECT_EQ(d.one("SELECT count(*) FROM T_CAD"), "1");
}

TEST(Outputs, EveryOutputCreatesTheFoldersItIsGiven)
{
    TempDir work;
    putArchive(work, work.file("in/HOSP_1.zip"), answers("H", "0000000001"));
    // None of these output folders exists beforehand, and most lie more than one level deep, so
    // parents have to be made as well.
    const auto r = orvRun({"lote", "--csv", work.file("a/b/csv"), "--sqlite", work.file("c/d/lote.db"), "--spss",
                           work.file("e/spss"), "--stata", work.file("f/stata"), "--relatorio", work.file("g/rel"),
                           work.file("in")});
    ASSERT_NE(r.status, 2) << r.err;
    for (const char* f :
         {"a/b/csv/resumo.csv", "c/d/lote.db", "e/spss/resumo.sav", "f/stata/resumo.dta", "g/rel/relatorio.html"})
        EXPECT_TRUE(fs::is_regular_file(work.file(f))) << f;
}

// A process id that is surely gone: a child that has ended and been reaped.
pid_t deadPid()
{
    // The child leaves by _exit, so it runs none of the test program's exit handlers. Waiting for
    // it matters: an unreaped child still holds its process id and would look alive.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST(Outputs, ARunClearsWhatStoppedRunsLeftAndNothingElse)
{
    TempDir work;
    putArchive(work, work.file("in/HOSP_1.zip"), answers("H", "0000000001"));
    const std::string dead = std::to_string(deadPid());
    // The names end in the id of the process that made them, with a further counter in the
    // "orv-pendente" form. The id is what tells a leftover from a file still being written.
    const std::vector<std::string> gone = {".T_CAD.csv.parcial-" + dead, ".T_CAD.linhas-" + dead,
                                           ".resumo.csv.orv-pendente-" + dead + "-3"};
    // A live process's files (init's), and files of the user's own.
    const std::vector<std::string> kept = {".T_CAD.csv.parcial-1", ".erros.csv.orv-pendente-1-0", ".notas.parcial-x",
                                           "notas.txt"};
    // The same names are laid into each folder, CSV ones for --spss too: clearing goes by the form
    // of the name, not by the format being written.
    for (const char* option : {"--csv", "--spss", "--relatorio"}) {
        const std::string out = work.file(std::string("saida") + option);
        fs::create_directories(out);
        for (const auto& n : gone)
            writeBytes(out + "/" + n, "meio arquivo");
        for (const auto& n : kept)
            writeBytes(out + "/" + n, "de outro");
        ASSERT_NE(orvRun({"lote", option, out, work.file("in")}).status, 2) << option;
        for (const auto& n : gone)
            EXPECT_FALSE(fs::exists(out + "/" + n)) << option << " " << n;
        for (const auto& n : kept)
            EXPECT_EQ(readBytes(out + "/" + n), "de outro") << option << " " << n;
    }
}

// --- Runs stopped by a signal -------------------------------------------------

struct Stopped {
    int signal;
    const char* option;
};

// Needs nothing beyond its parameter: the signal to send and the output option to run with.
class StoppedRun : public ::testing::TestWithParam<Stopped> {};

// A run of the real program stopped after its first chunk, when its
// outputs are half made, by a real signal; then nothing of them may stay.
TEST_P(StoppedRun, LeavesNoFileBehind)
{
    const Stopped c = GetParam();
    TempDir work;
    // Six archives with chunk=2 leave the run with work still to do when it pauses after its first
    // chunk.
    for (int i = 0; i < 6; ++i)
        putArchive(work, work.file("in/HOSP_" + std::to_string(i) + ".zip"),
                   answers("H", "000000000" + std::to_string(i)));
    const std::string out = work.file("saida");
    // The driver inherits the write end through fork and exec and learns its number from the
    // pause= argument. The byte it writes there tells the test that the first chunk is done, so no
    // sleep has to guess the moment.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const std::string driver = std::string(ORV_BINARY_DIR) + "/bin/orv_lote_stop";
    const std::string pause = "pause=" + std::to_string(pipeFds[1]);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        // 126 and 127 are reached only if the redirection or the exec failed; the pipe then closes
        // without a byte.
        if (!std::freopen("/dev/null", "w", stdout))
            ::_exit(126);
        ::execl(driver.c_str(), "orv_lote_stop", "chunk=2", pause.c_str(), "lote", "-j", "2", c.option, out.c_str(),
                work.file("in").c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char byte = 0;
    // Blocks until the byte arrives or the last write end closes. That is why the parent closes
    // its own copy first: otherwise a driver that died early would leave this read waiting
    // forever. An early death gives 0 instead.
    const ssize_t got = ::read(pipeFds[0], &byte, 1);
    ::close(pipeFds[0]);
    ASSERT_EQ(got, 1) << "the run did not reach its first chunk";
    ASSERT_EQ(::kill(pid, c.signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The process must die of the signal itself. A handler that tidied up and then exited with a
    // status of its own would fail here.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal);
    // SIGKILL leaves no chance to tidy up, so for those cases the half-made outputs must have had
    // no name in the folder at that moment. The folder itself stays; listing it would throw
    // otherwise.
    EXPECT_EQ(listing(out), std::vector<std::string>{}) << c.option;

    // And the next run makes its files.
    const auto r = orvRun({"lote", c.option, out, work.file("in")});
    ASSERT_NE(r.status, 2) << r.err;
    EXPECT_FALSE(listing(out).empty());
    // A leading dot marks the working names, so a finished run may show none.
    for (const auto& name : listing(out))
        EXPECT_NE(name.front(), '.') << name;
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         ::testing::Values(Stopped{SIGKILL, "--csv"}, Stopped{SIGTERM, "--csv"},
                                           Stopped{SIGINT, "--csv"}, Stopped{SIGKILL, "--spss"},
                                           Stopped{SIGTERM, "--spss"}, Stopped{SIGKILL, "--stata"},
                                           Stopped{SIGINT, "--relatorio"}));

// --- A medium too small ------------------------------------------------------

// Onto media of growing sizes a run stops somewhere along the way (the
// headers, the rows handed to the background writer, the data files at the
// end) or succeeds; either it says so and leaves nothing, or it makes every file.
TEST(Outputs, OntoASmallMediumARunMakesEveryFileOrLeavesNone)
{
    TempDir work;
    for (int i = 0; i < 6; ++i)
        putArchive(work, work.file("in/HOSP_" + std::to_string(i) + ".zip"),
                   answers("H", "000000000" + std::to_string(i)));
    struct Format {
        const char* option;
        std::size_t files;
    };
    // Taken from the schema, so the expected counts follow when a table is added. Each format
    // makes a file per table and a summary, and --csv one file more.
    const std::size_t tables = orv::store::schema().size();
    for (const Format f : {Format{"--csv", tables + 2}, Format{"--spss", tables + 1}, Format{"--stata", tables + 1}}) {
        bool failed = false, made = false;
        // From far too small to ample. Where exactly the space runs out does not matter, as the
        // outcome is judged by the exit status.
        for (const int kib : {16, 48, 96, 160, 320, 1280, 4096}) {
            const std::string medium = work.file("midia");
            fs::create_directories(medium);
            // Local to the loop body, so each size starts with an empty medium.
            orv::test::TmpfsMount mount(medium, "size=" + std::to_string(kib) + "k");
            if (!mount.mounted)
                GTEST_SKIP() << "mounting a tmpfs needs root";
            const std::string out = medium + "/saida";
            const auto r = orvRun({"lote", "-j", "2", f.option, out, work.file("in")});
            // On the smallest media even the output folder may be missing, and listing a missing
            // folder throws.
            const auto names = fs::exists(out) ? listing(out) : std::vector<std::string>{};
            if (r.status == 2) {
                failed = true;
                EXPECT_NE(r.err.find("não foi possível"), std::string::npos) << f.option << " " << kib << r.err;
                // The listing includes hidden names, so a half-written working file counts as left
                // behind too.
                EXPECT_EQ(names, std::vector<std::string>{}) << f.option << " " << kib << "k";
            } else {
                made = true;
                EXPECT_EQ(names.size(), f.files) << f.option << " " << kib << "k: " << r.err;
                for (const auto& name : names)
                    EXPECT_NE(name.front(), '.') << name;
            }
        }
        // The sizes reach both ends for the test to mean anything.
        EXPECT_TRUE(failed) << f.option;
        EXPECT_TRUE(made) << f.option;
    }
}

} // namespace
