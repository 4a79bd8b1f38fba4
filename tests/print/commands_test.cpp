// `orv imprime` and `orv critica --pdf`, run in-process over real folders;
// their PDFs read back with poppler.
#include "print/cli/print_commands.h"

#include "check/printable_copy.h"
#include "testing/cli_run.h"
#include "testing/pdf_tools.h"
#include "testing/print_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace orv;

using test::Outcome;

// Runs one command line inside the test process. The command list is static, so it is built at the
// first call and stays valid for the pointer handed to orvRun.
Outcome orv(std::vector<std::string> args)
{
    static const std::vector<cli::Command> commands = print::cli::commandsWithPrinting();
    return test::orvRun(args, &commands);
}

// Each test gets a folder of its own, and guiApp() is called before the test body, so before any
// command prints.
class Commands : public ::testing::Test {
protected:
    void SetUp() override { test::guiApp(); }
    paradox_test::TempDir dir;
};

TEST_F(Commands, ImprimeWritesTheFilledAndTheBlankQuestionnaire)
{
    ASSERT_TRUE(check::testing::makeDataFolder(dir.path, test::tellingAnswers("D")));
    const std::string filled = dir.path + "/preenchido.pdf";
    Outcome o = orv({"imprime", dir.path, filled});
    ASSERT_EQ(o.status, 0) << o.err;
    // The filled and the blank print must both come to 14 pages: leaving out the answers does not
    // change the page count.
    EXPECT_EQ(test::pdfInfo(filled).pages, 14);
    std::string text = test::folded(test::pdfText(filled));
    EXPECT_NE(text.find("ORV: Serviço de Apoio à Diagnose e Terapia"), std::string::npos);
    for (const char* v : test::tellingValues)
        EXPECT_NE(text.find(v), std::string::npos) << v;

    const std::string blank = dir.path + "/branco.pdf";
    // Runs on the same folder, answers included, so the blank pages come from the option and not
    // from a lack of data. The filled print above has shown that these values can be found in
    // extracted text, which gives their absence here its meaning.
    o = orv({"imprime", "--em-branco", dir.path, blank});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(test::pdfInfo(blank).pages, 14);
    text = test::pdfText(blank);
    for (const char* v : test::tellingValues)
        EXPECT_EQ(text.find(v), std::string::npos) << v;
    // The form type is an answer as well, so a blank print must not name it.
    EXPECT_EQ(text.find("Diagnose e Terapia"), std::string::npos);
}

TEST_F(Commands, ImprimeRefusesWithExitTwoAndLeavesNothingHalfWritten)
{
    const std::string empty = dir.path + "/vazia";
    // instala sets up the tables without a questionnaire, which is what the first case needs.
    ASSERT_EQ(orv({"instala", empty}).status, 0);
    // Either case of the extension will do, since the name matters on a case-sensitive file
    // system.
    ASSERT_TRUE(fs::exists(empty + "/T_CAD.db") || fs::exists(empty + "/T_CAD.DB"));
    const std::string full = dir.path + "/cheia";
    fs::create_directories(full);
    ASSERT_TRUE(check::testing::makeDataFolder(full, test::tellingAnswers("H")));

    // One refused command line: what stderr must contain and the path that must not exist
    // afterwards. A case that names no output puts the existing folder full in target to skip that
    // check.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* message;
        std::string target;
    };
    const Case cases[] = {
        {"no questionnaire", {"imprime", empty, dir.path + "/a.pdf"}, "não há questionário", dir.path + "/a.pdf"},
        {"no such folder",
         {"imprime", dir.path + "/nada", dir.path + "/b.pdf"},
         "pasta de dados não encontrada",
         dir.path + "/b.pdf"},
        {"unwritable target",
         {"imprime", full, dir.path + "/sem/pasta/c.pdf"},
         "Não foi possível gravar",
         dir.path + "/sem/pasta/c.pdf"},
        {"nothing named", {"imprime"}, "uso:", full},
        {"three names", {"imprime", full, dir.path + "/f.pdf", dir.path + "/g.pdf"}, "uso:", dir.path + "/f.pdf"},
        {"unknown option",
         {"imprime", "--cores", full, dir.path + "/d.pdf"},
         "opção desconhecida",
         dir.path + "/d.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = orv(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        if (c.target != full) {
            EXPECT_FALSE(fs::exists(c.target));
        }
    }
    // The blank print needs no questionnaire.
    EXPECT_EQ(orv({"imprime", "--em-branco", empty, dir.path + "/e.pdf"}).status, 0);
}

TEST_F(Commands, CriticaWithPdfWritesTheErrorReportOfTheRun)
{
    // These answers are incomplete on purpose, so the check has errors to report.
    ASSERT_TRUE(check::testing::makeDataFolder(dir.path, {{"TIPO_FORM", "S"}, {"V031", "1"}}));
    const std::string pdf = dir.path + "/erros.pdf";
    const Outcome o = orv({"critica", dir.path, "--pdf", pdf});
    // Status 1 means that the check ran and found errors. Status 2, further down, means that it
    // could not run or was called wrongly.
    EXPECT_EQ(o.status, 1) << o.err;
    std::vector<std::string> copy;
    // The expected lines come from the copy left in the data folder, so the PDF is compared with
    // the messages of this very run.
    ASSERT_TRUE(check::readPrintableCopy(dir.path, copy));
    // With an empty copy the loop below would pass without comparing anything.
    ASSERT_FALSE(copy.empty());
    const std::string text = test::folded(test::pdfText(pdf));
    EXPECT_NE(text.find("ORV: Simplificado"), std::string::npos) << text;
    EXPECT_NE(text.find("RELAÇÃO DE ERROS APÓS A VALIDAÇÃO"), std::string::npos);
    for (const std::string& m : copy)
        EXPECT_NE(text.find(test::folded(m)), std::string::npos) << m;
    const auto info = test::pdfInfo(pdf);
    // Wider than high: the report is printed in landscape.
    EXPECT_GT(info.width, info.height);

    // Without --pdf the command is the core one; a missing file name is refused.
    EXPECT_EQ(orv({"critica", dir.path}).status, 1);
    const Outcome bad = orv({"critica", dir.path, "--pdf"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--pdf"), std::string::npos);
    // A check that cannot run writes no report.
    const std::string none = dir.path + "/nada.pdf";
    // The folder does not exist, so the command must fail before it creates the PDF.
    EXPECT_EQ(orv({"critica", dir.path + "/falta", "--pdf", none}).status, 2);
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(Commands, HelpListsThePrintingCommands)
{
    // Without arguments the program prints its usage on stderr and ends with 2. Both printing
    // forms must be in that text, critica with its --pdf option.
    const Outcome o = orv({});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("orv imprime [--em-branco] [PASTA] SAIDA.pdf"), std::string::npos);
    EXPECT_NE(o.err.find("orv critica [PASTA] [--assistente] [--pdf SAIDA.pdf]"), std::string::npos);
}

} // namespace
