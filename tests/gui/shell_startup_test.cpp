// Start-up over a data folder that is missing or whose tables cannot be
// opened: one clear message that names the folder or the table, the program
// does not go on, and nothing in the folder is made or changed.
#include "testing/shell_fixture.h"

#include "app/startup.h"
#include "store/quiet_prompter.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Maps each regular file's path, relative to the folder, to its full bytes. Two portraits are
// equal only if no file was added, removed or altered between them; empty folders and time stamps
// do not count.
std::map<std::string, std::string> portrait(const std::string& folder)
{
    std::map<std::string, std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file())
            continue;
        std::ifstream f(e.path(), std::ios::binary);
        r[fs::relative(e.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return r;
}

// The stream is closed on return, so the bytes are written out before openData reads the file.
// With trunc the old content goes first, and an empty string leaves a file of zero length.
void writeFile(const std::string& path, const std::string& bytes, std::ios::openmode mode)
{
    std::ofstream f(path, std::ios::binary | mode);
    f << bytes;
}

// Each case starts from an installed folder and a scripted prompter with nothing shown yet; what a
// test spoils beforehand is what sets it apart from InstalledFolderOpens.
class StartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        folder = installedFolder("startup");
    }

    ScriptedPrompter prompter;
    std::string folder;
};

TEST_F(StartupTest, InstalledFolderOpens)
{
    store::TDataModuleORV data(prompter);
    EXPECT_TRUE(app::openData(data, prompter, folder, ORV_SHARE_DIR));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(data.isOpen());
}

// The same absent folder is tried twice: after No nothing may exist, after Yes the folder must
// hold its files and be open. Answers are queued before openData, because the question is asked
// inside that call.
TEST_F(StartupTest, MissingFolderIsMadeOnlyWhenTheClerkAgrees)
{
    const std::string absent = folder + "/nao-instalada";
    {
        store::TDataModuleORV data(prompter);
        prompter.answer(store::PromptButton::No);
        EXPECT_FALSE(app::openData(data, prompter, absent, ORV_SHARE_DIR));
        ASSERT_EQ(prompter.shown.size(), 1u);
        const store::Prompt& p = prompter.shown[0];
        EXPECT_EQ(p.caption, std::optional<std::string>("ORV 2005"));
        EXPECT_EQ(p.text, "Criar a pasta de dados em " + absent + "?");
        EXPECT_FALSE(fs::exists(absent)) << "a refused question makes nothing";
    }
    prompter.clear();
    store::TDataModuleORV data(prompter);
    prompter.answer(store::PromptButton::Yes);
    EXPECT_TRUE(app::openData(data, prompter, absent, ORV_SHARE_DIR));
    EXPECT_EQ(prompter.shown.size(), 1u) << "only the question";
    EXPECT_TRUE(data.isOpen());
    EXPECT_TRUE(fs::exists(absent + "/T_CAD.DB"));
    EXPECT_TRUE(fs::exists(absent + "/menublocosH.txt"));
}

// The first start has to rebuild the removed index, tell it once and still open; the second, on
// the same folder, has to stay silent. The inner block ends the first data module before the
// second start.
TEST_F(StartupTest, AnIndexRebuiltFromItsDataIsToldOnce)
{
    fs::remove(folder + "/T_CAD.XG0");
    {
        store::TDataModuleORV data(prompter);
        EXPECT_TRUE(app::openData(data, prompter, folder, ORV_SHARE_DIR));
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Information);
        EXPECT_NE(prompter.shown[0].text.find("T_CAD.XG0"), std::string::npos) << prompter.shown[0].text;
        EXPECT_NE(prompter.shown[0].text.find("Nenhuma resposta foi perdida."), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(folder + "/T_CAD.XG0"));
    prompter.clear();
    store::TDataModuleORV data(prompter);
    EXPECT_TRUE(app::openData(data, prompter, folder, ORV_SHARE_DIR));
    EXPECT_TRUE(prompter.shown.empty()) << "the rebuilt index is whole now";
}

TEST_F(StartupTest, DataPathThatIsAFileIsSaidToBeAFile)
{
    const std::string file = folder + "/um-arquivo";
    writeFile(file, "x", std::ios::trunc);
    store::TDataModuleORV data(prompter);
    EXPECT_FALSE(app::openData(data, prompter, file, ORV_SHARE_DIR));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("é um arquivo, não uma pasta"), std::string::npos) << prompter.shown[0].text;
}

TEST_F(StartupTest, AMissingTableSaysTheInstallationIsDamagedAndHowToMendIt)
{
    fs::remove(folder + "/T_0511.DB");
    store::TDataModuleORV data(prompter);
    EXPECT_FALSE(app::openData(data, prompter, folder, ORV_SHARE_DIR));
    ASSERT_EQ(prompter.shown.size(), 1u);
    const std::string& t = prompter.shown[0].text;
    EXPECT_NE(t.find("A instalação do questionário está danificada."), std::string::npos) << t;
    EXPECT_NE(t.find("T_0511.DB"), std::string::npos) << t;
    EXPECT_NE(t.find(folder), std::string::npos) << t;
    EXPECT_NE(t.find("cópia"), std::string::npos) << t;
    EXPECT_NE(t.find("ZOLT"), std::string::npos) << t;
    // Installing again would refuse: it is not offered.
    EXPECT_EQ(t.find("orv instala"), std::string::npos) << t;
}

// One way of spoiling one file. The spoil function gets the full path and runs before the start-up
// under test.
struct TableCase {
    const char* caseName;
    const char* file; // file of the installed folder that is spoilt
    std::function<void(const std::string& path)> spoil;
    const char* named; // what the message must name
};
// The case by its name in listings and failure reports.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.caseName; }

class BadTableTest : public StartupTest, public testing::WithParamInterface<TableCase> {};

TEST_P(BadTableTest, OneMessageNamingTheTableAndNothingChanges)
{
    const TableCase& c = GetParam();
    c.spoil(folder + "/" + c.file);
    // Taken after the spoiling, so the damage itself belongs to the expected state and only what
    // openData does would show as a difference.
    const auto before = portrait(folder);

    store::TDataModuleORV data(prompter);
    EXPECT_FALSE(app::openData(data, prompter, folder, ORV_SHARE_DIR));
    EXPECT_FALSE(data.isOpen());
    ASSERT_EQ(prompter.shown.size(), 1u);
    const store::Prompt& p = prompter.shown[0];
    EXPECT_EQ(p.icon, store::PromptIcon::Error);
    EXPECT_NE(p.text.find(c.named), std::string::npos) << p.text;
    EXPECT_NE(p.text.find("O programa será encerrado."), std::string::npos) << p.text;
    EXPECT_EQ(portrait(folder), before) << "no table is made or overwritten";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BadTableTest,
    testing::Values(
        TableCase{"TabelaAusente", "T_0511.DB", [](const std::string& f) { fs::remove(f); }, "T_0511"},
        TableCase{"CabecalhoDanificado", "T_1416.DB",
                  [](const std::string& f) {
                      // Opening for both in and out keeps the existing content; out alone would
                      // empty the file. Only the first 64 bytes are overwritten, so the rest of
                      // the table stays as installed.
                      std::fstream s(f, std::ios::binary | std::ios::in | std::ios::out);
                      s.seekp(0);
                      s << std::string(64, '\xA5');
                  },
                  "T_1416"},
        TableCase{"Truncada", "T_CAD.DB", [](const std::string& f) { fs::resize_file(f, 20); }, "T_CAD"},
        TableCase{"Vazia", "T_OBS.DB", [](const std::string& f) { writeFile(f, "", std::ios::trunc); }, "T_OBS"},
        TableCase{"OutroArquivo", "T_2124.DB",
                  [](const std::string& f) { writeFile(f, "isto não é uma tabela\n", std::ios::trunc); }, "T_2124"}),
    [](const testing::TestParamInfo<TableCase>& i) { return std::string(i.param.caseName); });

// A forked child holds the tables while the parent tries to start. Two pipes keep them in step:
// the child reports its open with one byte, then waits for a byte from the parent before it ends.
TEST_F(StartupTest, TableInUseByAnotherProgramIsNamed)
{
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Another copy of the program with the tables open.
        store::QuietPrompter quiet;
        store::TDataModuleORV other(quiet);
        const char ok = other.open(folder) ? 'y' : 'n';
        (void)!write(toParent[1], &ok, 1);
        // The child stays blocked here with its tables open, so they are in use for the whole of
        // the parent's openData.
        char c;
        (void)!read(toChild[0], &c, 1);
        // _exit ends the child without destructors or exit handlers, so it neither runs the rest
        // of the test nor tears down its copy of the fixture.
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(toParent[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    // Taken with the child's tables already open, so any file its opening makes is part of the
    // expected state.
    const auto before = portrait(folder);

    store::TDataModuleORV data(prompter);
    // The result is only kept here, so that the child is released and reaped before it is judged.
    const bool opened = app::openData(data, prompter, folder, ORV_SHARE_DIR);
    (void)!write(toChild[1], "x", 1);
    int state = 0;
    waitpid(pid, &state, 0);

    EXPECT_FALSE(opened);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("T_CAD"), std::string::npos) << prompter.shown[0].text;
    EXPECT_EQ(portrait(folder), before);
}

} // namespace
} // namespace orv::test
