// `orv critica` over a data folder: what it prints, its exit status and the
// printable copy it leaves, run in-process and as the installed program.
#include "check/printable_copy.h"
#include "testing/cli_run.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using orv::check::testing::makeDataFolder;

// A fresh folder of this test's own.
fs::path tempFolder() { return paradox_test::makeTempDir(); }

using orv::test::Outcome;

// The arguments are taken by value because the command name is put in front of them before the
// in-process run; the caller's list is left as it was.
Outcome critica(std::vector<std::string> args)
{
    args.insert(args.begin(), "critica");
    return orv::test::orvRun(args);
}

// `getline` ends a line at its newline, so a final newline adds no empty last entry, and an empty
// text gives an empty vector. The wizard test relies on the latter to notice a run that printed
// nothing.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The newline is part of the text because standard output is compared whole. The expected list is
// these two joined in sorted order, with the first turned into a `std::string` since two C strings
// cannot be added.
const char* const m301 = "Bloco03 Erro: 301 - Falta informação em algum quesito dos blocos 03 e 04.\n";
const char* const m302 = "Bloco05 Erro: 302 - Informar instalação física no Atendimento Ambulatorial.\n";

TEST(Critica, PrintsTheSortedListAndExitsOneWhenMessagesWereAdded)
{
    const fs::path dir = tempFolder();
    ASSERT_TRUE(makeDataFolder(dir.string(), {{"TIPO_FORM", "S"}, {"V031", "1"}}));
    const Outcome o = critica({dir.string()});
    // Exit status 1 means that the run worked and found messages; 2 is kept for a run that was
    // refused, as the tests below show.
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out, std::string(m301) + m302);
    std::vector<std::string> copy;
    ASSERT_TRUE(orv::check::readPrintableCopy(dir.string(), copy));
    EXPECT_EQ(copy.size(), 2u);
}

TEST(Critica, ExitsZeroWithNothingPrintedWhenDeactivated)
{
    const fs::path dir = tempFolder();
    ASSERT_TRUE(makeDataFolder(dir.string(), {{"TIPO_FORM", "D"}, {"V031", "3"}}));
    // A copy is planted beforehand so that an untouched file can be told from one rewritten with
    // an empty list.
    ASSERT_TRUE(orv::check::writePrintableCopy(dir.string(), {"anterior"}));
    const Outcome o = critica({dir.string()});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    std::vector<std::string> copy;
    ASSERT_TRUE(orv::check::readPrintableCopy(dir.string(), copy));
    EXPECT_EQ(copy, std::vector<std::string>{"anterior"}); // the gate leaves the copy alone
}

TEST(Critica, RefusesWhatItCannotRun)
{
    const fs::path dir = tempFolder();
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The cases all end with status 2, so the text on standard error is what tells them apart. The
    // option case needs this most: its folder holds no tables either, and only the wording shows
    // that the option was what got refused.
    const Case cases[] = {
        {{(dir / "nao-existe").string()}, "não encontrada"},
        {{dir.string()}, "orv critica:"}, // a folder without tables
        {{"--rapido", dir.string()}, "opção desconhecida"},
        {{dir.string(), dir.string()}, "só uma pasta"},
    };
    for (const auto& c : cases) {
        const Outcome o = critica(c.args);
        EXPECT_EQ(o.status, 2) << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
}

TEST(Critica, RefusesAFolderWithoutAQuestionnaire)
{
    const fs::path dir = tempFolder();
    ASSERT_TRUE(makeDataFolder(dir.string(), {}));
    // makeDataFolder always writes a record; remove the questionnaire from T_CAD.
    {
        // The inner block ends the life of `t` before the command opens the same folder, so the
        // test does not hold `T_CAD` open during the run.
        orv::paradox::Table t;
        ASSERT_TRUE(t.open(dir.string(), "T_CAD"));
        ASSERT_TRUE(t.remove());
    }
    const Outcome o = critica({dir.string()});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("não há questionário"), std::string::npos) << o.err;
}

TEST(Critica, TheWizardRunsTheSecondHospitalHalfOnlyAfterACleanFirst)
{
    const fs::path dir = tempFolder();
    // V031 blank: the first half reports it, so from the wizard the list holds
    // the first half's messages only; from the main window it may hold more.
    ASSERT_TRUE(makeDataFolder(dir.string(), {{"TIPO_FORM", "H"}}));
    // Both runs read the same folder, so the option is the only difference in how they are called.
    const Outcome wizard = critica({"--assistente", dir.string()});
    const Outcome main = critica({dir.string()});
    EXPECT_EQ(wizard.status, 1) << wizard.err;
    EXPECT_EQ(main.status, 1) << main.err;
    const auto wizardLines = lines(wizard.out), mainLines = lines(main.out);
    // An empty range is included in any other, so without this check a wizard that printed nothing
    // would pass the last comparison.
    EXPECT_FALSE(wizardLines.empty());
    EXPECT_TRUE(std::is_sorted(mainLines.begin(), mainLines.end()));
    // `includes` walks sorted ranges and counts repeats: a line the wizard prints twice has to
    // appear at least twice in the main list. It allows further lines in the main list, which is
    // why the two outputs are not compared for equality.
    EXPECT_TRUE(std::includes(mainLines.begin(), mainLines.end(), wizardLines.begin(), wizardLines.end()));
}

TEST(Critica, RunsAsAProgram)
{
    const fs::path dir = tempFolder();
    ASSERT_TRUE(makeDataFolder(dir.string(), {{"TIPO_FORM", "S"}, {"V031", "1"}}));
    const std::string orv = std::string(ORV_BINARY_DIR) + "/bin/orv";
    // The program may not have been built along with the tests, in which case this test is skipped
    // and not failed.
    if (!fs::exists(orv))
        GTEST_SKIP() << orv << " não foi construído";
    const std::string command = orv + " critica '" + dir.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 512> buf{};
    // The loop ends when `fread` returns 0, and a short last block is added by its real length
    // `n`. Reading to the end before `pclose` also lets the program write all its output without
    // being cut off.
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe))
        out.append(buf.data(), n);
    const int status = ::pclose(pipe);
    // `pclose` hands back a wait status and not the exit code itself, so it has to be shown that
    // the program exited normally before `WEXITSTATUS` means anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(out, std::string(m301) + m302);
}

TEST(Critica, ACopyThatCannotBeWrittenStillPrintsTheWholeListThenSaysSo)
{
    const fs::path dir = tempFolder();
    ASSERT_TRUE(makeDataFolder(dir.string(), {{"TIPO_FORM", "S"}, {"V031", "1"}}));
    // A folder under the copy's own name makes the write fail whatever rights the user running the
    // tests has, which removing write permission would not do for root.
    fs::create_directory(dir / "LISTAGEM.CDS");
    const Outcome o = critica({dir.string()});
    // The failed copy does not turn the status into 2: the messages were found and printed, so it
    // stays 1 and the failure is told only on standard error.
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(o.out, std::string(m301) + m302);
    EXPECT_NE(o.err.find("LISTAGEM.CDS"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("é uma pasta, não um arquivo"), std::string::npos) << o.err;
}

} // namespace
