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

std::map<std::string, std::string> retrato(const std::string& pasta)
{
    std::map<std::string, std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(pasta)) {
        if (!e.is_regular_file())
            continue;
        std::ifstream f(e.path(), std::ios::binary);
        r[fs::relative(e.path(), pasta).string()] =
            std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return r;
}

void escreve(const std::string& caminho, const std::string& bytes, std::ios::openmode modo)
{
    std::ofstream f(caminho, std::ios::binary | modo);
    f << bytes;
}

class StartupTest : public testing::Test {
protected:
    void SetUp() override
    {
        aplicacao();
        pasta = pastaInstalada("startup");
    }

    ScriptedPrompter prompter;
    std::string pasta;
};

TEST_F(StartupTest, InstalledFolderOpens)
{
    store::TDataModuleORV dados(prompter);
    EXPECT_TRUE(app::abreDados(dados, prompter, pasta, ORV_SHARE_DIR));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(dados.isOpen());
}

TEST_F(StartupTest, MissingFolderIsMadeOnlyWhenTheClerkAgrees)
{
    const std::string ausente = pasta + "/nao-instalada";
    {
        store::TDataModuleORV dados(prompter);
        prompter.answer(store::PromptButton::No);
        EXPECT_FALSE(app::abreDados(dados, prompter, ausente, ORV_SHARE_DIR));
        ASSERT_EQ(prompter.shown.size(), 1u);
        const store::Prompt& p = prompter.shown[0];
        EXPECT_EQ(p.caption, std::optional<std::string>("ORV 2005"));
        EXPECT_EQ(p.text, "Criar a pasta de dados em " + ausente + "?");
        EXPECT_FALSE(fs::exists(ausente)) << "a refused question makes nothing";
    }
    prompter.clear();
    store::TDataModuleORV dados(prompter);
    prompter.answer(store::PromptButton::Yes);
    EXPECT_TRUE(app::abreDados(dados, prompter, ausente, ORV_SHARE_DIR));
    EXPECT_EQ(prompter.shown.size(), 1u) << "only the question";
    EXPECT_TRUE(dados.isOpen());
    EXPECT_TRUE(fs::exists(ausente + "/T_CAD.DB"));
    EXPECT_TRUE(fs::exists(ausente + "/menublocosH.txt"));
}

TEST_F(StartupTest, AnIndexRebuiltFromItsDataIsToldOnce)
{
    fs::remove(pasta + "/T_CAD.XG0");
    {
        store::TDataModuleORV dados(prompter);
        EXPECT_TRUE(app::abreDados(dados, prompter, pasta, ORV_SHARE_DIR));
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].icon, store::PromptIcon::Information);
        EXPECT_NE(prompter.shown[0].text.find("T_CAD.XG0"), std::string::npos) << prompter.shown[0].text;
        EXPECT_NE(prompter.shown[0].text.find("Nenhuma resposta foi perdida."), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(pasta + "/T_CAD.XG0"));
    prompter.clear();
    store::TDataModuleORV dados(prompter);
    EXPECT_TRUE(app::abreDados(dados, prompter, pasta, ORV_SHARE_DIR));
    EXPECT_TRUE(prompter.shown.empty()) << "the rebuilt index is whole now";
}

TEST_F(StartupTest, DataPathThatIsAFileIsSaidToBeAFile)
{
    const std::string arquivo = pasta + "/um-arquivo";
    escreve(arquivo, "x", std::ios::trunc);
    store::TDataModuleORV dados(prompter);
    EXPECT_FALSE(app::abreDados(dados, prompter, arquivo, ORV_SHARE_DIR));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("é um arquivo, não uma pasta"), std::string::npos) << prompter.shown[0].text;
}

TEST_F(StartupTest, AMissingTableSaysTheInstallationIsDamagedAndHowToMendIt)
{
    fs::remove(pasta + "/T_0511.DB");
    store::TDataModuleORV dados(prompter);
    EXPECT_FALSE(app::abreDados(dados, prompter, pasta, ORV_SHARE_DIR));
    ASSERT_EQ(prompter.shown.size(), 1u);
    const std::string& t = prompter.shown[0].text;
    EXPECT_NE(t.find("A instalação do questionário está danificada."), std::string::npos) << t;
    EXPECT_NE(t.find("T_0511.DB"), std::string::npos) << t;
    EXPECT_NE(t.find(pasta), std::string::npos) << t;
    EXPECT_NE(t.find("cópia"), std::string::npos) << t;
    EXPECT_NE(t.find("ZOLT"), std::string::npos) << t;
    // Installing again would refuse: it is not offered.
    EXPECT_EQ(t.find("orv instala"), std::string::npos) << t;
}

struct CasoTabela {
    const char* caso;
    const char* arquivo; // file of the installed folder that is spoilt
    std::function<void(const std::string& caminho)> estraga;
    const char* nomeado; // what the message must name
};
// The case by its name in listings and failure reports.
void PrintTo(const CasoTabela& c, std::ostream* os) { *os << c.caso; }

class BadTableTest : public StartupTest, public testing::WithParamInterface<CasoTabela> {};

TEST_P(BadTableTest, OneMessageNamingTheTableAndNothingChanges)
{
    const CasoTabela& c = GetParam();
    c.estraga(pasta + "/" + c.arquivo);
    const auto antes = retrato(pasta);

    store::TDataModuleORV dados(prompter);
    EXPECT_FALSE(app::abreDados(dados, prompter, pasta, ORV_SHARE_DIR));
    EXPECT_FALSE(dados.isOpen());
    ASSERT_EQ(prompter.shown.size(), 1u);
    const store::Prompt& p = prompter.shown[0];
    EXPECT_EQ(p.icon, store::PromptIcon::Error);
    EXPECT_NE(p.text.find(c.nomeado), std::string::npos) << p.text;
    EXPECT_NE(p.text.find("O programa será encerrado."), std::string::npos) << p.text;
    EXPECT_EQ(retrato(pasta), antes) << "no table is made or overwritten";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, BadTableTest,
    testing::Values(
        CasoTabela{"TabelaAusente", "T_0511.DB", [](const std::string& f) { fs::remove(f); }, "T_0511"},
        CasoTabela{"CabecalhoDanificado", "T_1416.DB",
                   [](const std::string& f) {
                       std::fstream s(f, std::ios::binary | std::ios::in | std::ios::out);
                       s.seekp(0);
                       s << std::string(64, '\xA5');
                   },
                   "T_1416"},
        CasoTabela{"Truncada", "T_CAD.DB", [](const std::string& f) { fs::resize_file(f, 20); }, "T_CAD"},
        CasoTabela{"Vazia", "T_OBS.DB", [](const std::string& f) { escreve(f, "", std::ios::trunc); }, "T_OBS"},
        CasoTabela{"OutroArquivo", "T_2124.DB",
                   [](const std::string& f) { escreve(f, "isto não é uma tabela\n", std::ios::trunc); }, "T_2124"}),
    [](const testing::TestParamInfo<CasoTabela>& i) { return std::string(i.param.caso); });

TEST_F(StartupTest, TableInUseByAnotherProgramIsNamed)
{
    int paraPai[2], paraFilho[2];
    ASSERT_EQ(pipe(paraPai), 0);
    ASSERT_EQ(pipe(paraFilho), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Another copy of the program with the tables open.
        store::QuietPrompter quieto;
        store::TDataModuleORV outro(quieto);
        const char ok = outro.open(pasta) ? 'y' : 'n';
        (void)!write(paraPai[1], &ok, 1);
        char c;
        (void)!read(paraFilho[0], &c, 1);
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(paraPai[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    const auto antes = retrato(pasta);

    store::TDataModuleORV dados(prompter);
    const bool abriu = app::abreDados(dados, prompter, pasta, ORV_SHARE_DIR);
    (void)!write(paraFilho[1], "x", 1);
    int estado = 0;
    waitpid(pid, &estado, 0);

    EXPECT_FALSE(abriu);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(prompter.shown[0].text.find("T_CAD"), std::string::npos) << prompter.shown[0].text;
    EXPECT_EQ(retrato(pasta), antes);
}

} // namespace
} // namespace orv::test
