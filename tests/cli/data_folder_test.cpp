// Every command that works on a data folder finds, opens and judges it the
// same way: a folder that does not exist, one whose tables do not open and
// one without a questionnaire are each told in the same words, exit 2.
#include "testing/cli_run.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using orv::test::orvRun;
using paradox_test::TempDir;

// Runs one table of command lines through orvRun against a folder that is missing, one that is
// bare and one freshly installed. The fixture's line() puts the folder between the words of a Case
// and supplies whatever else the command expects, so that the data folder is what it has to
// refuse. The tests judge by exit status and by the start of the error text, which they build from
// before.front(), and pass over printing rows when the module is not built.
struct Case {
    const char* command;
    std::vector<std::string> before, after; // around the folder
    // False for exporta and importa, which are therefore not run against the installed folder
    // without a questionnaire.
    bool needsQuestionnaire;
    bool printing;
};

const std::vector<Case> cases = {
    {"critica", {"critica"}, {}, true, false},
    {"critica do assistente", {"critica", "--assistente"}, {}, true, false},
    {"grava", {"grava"}, {"DESTINO"}, true, false},
    {"exporta", {"exporta"}, {}, false, false},
    {"importa", {"importa"}, {"DOC"}, false, false},
    {"imprime", {"imprime"}, {"SAIDA"}, true, true},
    {"recibo", {"recibo"}, {"SAIDA"}, true, true},
    {"critica --pdf", {"critica", "--pdf", "SAIDA"}, {}, true, true},
};

bool printingModuleBuilt() { return fs::exists(std::string(ORV_BINARY_DIR) + "/lib/orv2005/modules/orv_printing.so"); }

class DataFolderOfEveryCommand : public ::testing::Test {
protected:
    std::vector<std::string> line(const Case& c, const std::string& folder)
    {
        std::vector<std::string> args;
        // Three words are placeholders for paths under tmp; others pass through unchanged. The
        // grava row thus becomes "grava", the folder, then tmp's "destino", which is created here.
        auto add = [&](const std::string& w) {
            if (w == "DESTINO") {
                fs::create_directories(tmp.file("destino"));
                args.push_back(tmp.file("destino"));
            } else if (w == "DOC") {
                paradox_test::writeBytes(tmp.file("doc.json"), "{}");
                args.push_back(tmp.file("doc.json"));
            } else if (w == "SAIDA") {
                // Only the path is handed over. The file is not created, so finding it later means
                // that the command wrote it.
                args.push_back(tmp.file("saida.pdf"));
            } else {
                args.push_back(w);
            }
        };
        for (const auto& w : c.before)
            add(w);
        args.push_back(folder);
        for (const auto& w : c.after)
            add(w);
        return args;
    }
    TempDir tmp;
};

TEST_F(DataFolderOfEveryCommand, AFolderThatDoesNotExistIsToldInTheSameWords)
{
    const std::string missing = tmp.file("nao-existe");
    for (const Case& c : cases) {
        if (c.printing && !printingModuleBuilt())
            continue;
        const auto o = orvRun(line(c, missing));
        EXPECT_EQ(o.status, 2) << c.command;
        // The message carries the first word only: "critica --pdf" is expected to begin with "orv
        // critica: ".
        const std::string word = c.before.front();
        EXPECT_NE(o.err.find("orv " + word + ": pasta de dados não encontrada: " + missing), std::string::npos)
            << c.command << ": " << o.err;
        // The rows share one missing path, so a command that created it would also spoil the rows
        // after it.
        EXPECT_FALSE(fs::exists(missing)) << c.command;
        EXPECT_FALSE(fs::exists(tmp.file("saida.pdf"))) << c.command;
    }
}

TEST_F(DataFolderOfEveryCommand, AFolderWithoutTablesOrWithoutAQuestionnaireIsExitTwo)
{
    const std::string bare = tmp.file("vazia");
    fs::create_directories(bare);
    const std::string installed = tmp.file("instalada");
    ASSERT_EQ(orvRun({"instala", installed}).status, 0);
    for (const Case& c : cases) {
        if (c.printing && !printingModuleBuilt())
            continue;
        const auto noTables = orvRun(line(c, bare));
        EXPECT_EQ(noTables.status, 2) << c.command;
        // Only the prefix is fixed here; the reason that follows it may differ.
        EXPECT_NE(noTables.err.find("orv " + c.before.front() + ": "), std::string::npos)
            << c.command << ": " << noTables.err;
        if (!c.needsQuestionnaire)
            continue;
        const auto empty = orvRun(line(c, installed));
        EXPECT_EQ(empty.status, 2) << c.command;
        EXPECT_NE(empty.err.find("orv " + c.before.front() + ": não há questionário em " + installed),
                  std::string::npos)
            << c.command << ": " << empty.err;
        EXPECT_FALSE(fs::exists(tmp.file("saida.pdf"))) << c.command;
    }
}

} // namespace
