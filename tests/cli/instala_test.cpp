// `orv instala` over real folders: what a fresh installation holds, and that
// running it again completes a folder without touching what is there.
#include "store/data_module.h"
#include "store/schema.h"
#include "testing/cli_run.h"
#include "testing/scripted_prompter.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orv::test::orvRun;
using orv::test::readBytes;
using orv::test::snapshot;
using orv::test::TempDir;
using orv::test::writeBytes;

std::set<std::string> supportFiles()
{
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(ORV_SHARE_DIR))
        if (e.is_regular_file())
            out.insert(fs::relative(e.path(), ORV_SHARE_DIR).string());
    return out;
}

std::set<std::string> filesIn(const std::string& dir)
{
    std::set<std::string> out;
    for (const auto& [name, bytes] : snapshot(dir))
        out.insert(name);
    return out;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Puts one answer in T_CAD and T_OBS, as a clerk's questionnaire would.
void fillSome(const std::string& dir)
{
    orv::test::ScriptedPrompter p;
    orv::store::TDataModuleORV dm(p);
    ASSERT_TRUE(dm.open(dir));
    ASSERT_TRUE(dm.tblCad().append());
    ASSERT_TRUE(dm.tblCad().setString("NUMCAD", "0211000001"));
    ASSERT_TRUE(dm.tblCad().post());
    ASSERT_TRUE(dm.tblOBS().append());
    ASSERT_TRUE(dm.tblOBS().setString("OBS", "observação"));
    ASSERT_TRUE(dm.tblOBS().post());
}

TEST(Instala, CreatesTheFolderWithTheTablesAndSupportFiles)
{
    TempDir tmp;
    const std::string dir = tmp.path + "/novo/ORV2005";
    const auto r = orvRun({"instala", dir});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> expected = supportFiles();
    ASSERT_FALSE(expected.empty());
    for (const auto& f : orv::store::tableFileNames())
        expected.insert(f);
    EXPECT_EQ(filesIn(dir), expected);
    for (const auto& s : orv::store::schema())
        EXPECT_TRUE(contains(r.out, "Criada a tabela " + std::string(s.name))) << r.out;
    for (const auto& f : supportFiles())
        EXPECT_EQ(readBytes(dir + "/" + f), readBytes(std::string(ORV_SHARE_DIR) + "/" + f)) << f;

    // Every table opens with its fields and is empty.
    orv::test::ScriptedPrompter p;
    orv::store::TDataModuleORV dm(p);
    ASSERT_TRUE(dm.open(dir));
    for (const auto& s : orv::store::schema())
        EXPECT_TRUE(dm.table(s.id).isEmpty()) << s.name;
}

TEST(Instala, RunningAgainKeepsEveryExistingFileAsItIs)
{
    TempDir tmp;
    ASSERT_EQ(orvRun({"instala", tmp.path}).status, 0);
    fillSome(tmp.path);
    const auto before = snapshot(tmp.path);

    const auto r = orvRun({"instala", tmp.path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(snapshot(tmp.path), before);
    for (const auto& s : orv::store::schema())
        EXPECT_TRUE(contains(r.out, "Mantida a tabela existente " + std::string(s.name))) << r.out;

    orv::test::ScriptedPrompter p;
    orv::store::TDataModuleORV dm(p);
    ASSERT_TRUE(dm.open(tmp.path));
    EXPECT_EQ(dm.tblCad().asString("NUMCAD"), "0211000001");
    EXPECT_EQ(dm.tblOBS().asString("OBS"), "observação");
}

TEST(Instala, CompletesAPartialInstallation)
{
    TempDir tmp;
    ASSERT_EQ(orvRun({"instala", tmp.path}).status, 0);
    fillSome(tmp.path);
    fs::remove(tmp.file("T_1416.DB"));
    fs::remove(tmp.file("T_1416.PX"));
    fs::remove(tmp.file("menublocosH.txt"));
    writeBytes(tmp.file("menublocosD.txt"), "mine\n");
    // Names in another case are the same files.
    fs::rename(tmp.file("T_0104.DB"), tmp.file("t_0104.db"));
    fs::rename(tmp.file("T_0104.PX"), tmp.file("t_0104.Px"));
    auto before = snapshot(tmp.path);

    const auto r = orvRun({"instala", tmp.path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "Criada a tabela T_1416")) << r.out;
    EXPECT_TRUE(contains(r.out, "Mantida a tabela existente T_0104")) << r.out;
    EXPECT_TRUE(contains(r.out, "Copiado menublocosH.txt")) << r.out;
    const auto after = snapshot(tmp.path);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(after.at(name), bytes) << name << " changed";
    EXPECT_EQ(after.count("T_0104.DB"), 0u);
    EXPECT_EQ(after.count("T_1416.DB"), 1u);
    EXPECT_EQ(after.at("menublocosH.txt"), readBytes(std::string(ORV_SHARE_DIR) + "/menublocosH.txt"));
    EXPECT_EQ(after.at("menublocosD.txt"), "mine\n");
}

TEST(Instala, RefusesWhatItCannotCompleteAndTouchesNothingThere)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> spoil;
        std::vector<std::string> inError;
    };
    const std::vector<Case> cases{
        {"a table without its data file",
         [](const std::string& d) { fs::remove(d + "/T_CAD.DB"); },
         {"T_CAD.DB", "Restaure-o"}},
        {"a memo file missing",
         [](const std::string& d) {
             {
                 orv::test::ScriptedPrompter p;
                 orv::store::TDataModuleORV dm(p);
                 ASSERT_TRUE(dm.open(d));
                 ASSERT_TRUE(dm.tblOBS().edit());
                 ASSERT_TRUE(dm.tblOBS().setString("OBS", std::string(3000, 'o')));
                 ASSERT_TRUE(dm.tblOBS().post());
             }
             fs::remove(d + "/T_OBS.MB");
         },
         {"T_OBS.MB", "restaure-o"}},
        {"a table with other fields",
         [](const std::string& d) {
             fs::remove(d + "/T_2124.DB");
             fs::remove(d + "/T_2124.PX");
             orv::paradox::TableDef def = orv::store::tableSchema(orv::store::TableId::T2124).def;
             def.fields.resize(10);
             ASSERT_TRUE(orv::paradox::Table::create(d, def));
         },
         {"T_2124"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        ASSERT_EQ(orvRun({"instala", tmp.path}).status, 0);
        fillSome(tmp.path);
        c.spoil(tmp.path);
        const auto before = snapshot(tmp.path);
        const auto r = orvRun({"instala", tmp.path});
        EXPECT_EQ(r.status, 2);
        for (const auto& part : c.inError)
            EXPECT_TRUE(contains(r.err, part)) << r.err;
        EXPECT_EQ(snapshot(tmp.path), before);
    }
}

// The data is the truth: indexes that are gone are made again from it, and
// the report says so the one time it happens.
TEST(Instala, MissingIndexesAreRebuiltFromTheDataAndSaidOnce)
{
    TempDir tmp;
    ASSERT_EQ(orvRun({"instala", tmp.path}).status, 0);
    fillSome(tmp.path);
    const std::string px = readBytes(tmp.file("T_CAD.PX"));
    const std::string xg = readBytes(tmp.file("T_CAD.XG0"));
    fs::remove(tmp.file("T_CAD.PX"));
    fs::remove(tmp.file("T_CAD.XG0"));

    const auto r = orvRun({"instala", tmp.path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "O arquivo T_CAD.PX estava ausente e foi refeito a partir dos dados.")) << r.out;
    EXPECT_TRUE(contains(r.out, "O arquivo T_CAD.XG0 estava ausente")) << r.out;
    EXPECT_EQ(readBytes(tmp.file("T_CAD.PX")), px);
    EXPECT_EQ(readBytes(tmp.file("T_CAD.XG0")).size(), xg.size());

    const auto again = orvRun({"instala", tmp.path});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_FALSE(contains(again.out, "refeito")) << again.out;
    orv::test::ScriptedPrompter p;
    orv::store::TDataModuleORV dm(p);
    ASSERT_TRUE(dm.open(tmp.path));
    EXPECT_EQ(dm.tblCad().asString("NUMCAD"), "0211000001");
}

TEST(Instala, AFileInThePlaceOfTheFolderIsAnError)
{
    TempDir tmp;
    writeBytes(tmp.file("ORV2005"), "x");
    const auto r = orvRun({"instala", tmp.file("ORV2005")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "ORV2005")) << r.err;
    EXPECT_EQ(readBytes(tmp.file("ORV2005")), "x");
}

TEST(Instala, WithoutAFolderInstallsWhereTheAliasPoints)
{
    TempDir tmp;
    const char* old = std::getenv("ORV_ALIAS_DB");
    const std::string saved = old ? old : "";
    setenv("ORV_ALIAS_DB", tmp.file("dados").c_str(), 1);
    const auto r = orvRun({"instala"});
    if (old)
        setenv("ORV_ALIAS_DB", saved.c_str(), 1);
    else
        unsetenv("ORV_ALIAS_DB");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(tmp.file("dados/T_CAD.DB")));
}

TEST(Instala, TooManyArgumentsShowUsage)
{
    const auto r = orvRun({"instala", "a", "b"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "uso: orv instala")) << r.err;
}

// A folder that the user may not write. Permissions do not bind the
// superuser, so as root the command runs in a child as an ordinary user
// (nobody), to whom the test's folders are read-only; its status and error
// text come back through a pipe.
orv::test::Outcome runWithoutWriteAccess(const std::vector<std::string>& args)
{
    if (geteuid() != 0)
        return orvRun(args);
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int status = 90;
        std::string err = "setuid falhou";
        if (setgid(65534) == 0 && setuid(65534) == 0) {
            // A checkout inside a private home cannot be reached at all: no case to check.
            if (access(ORV_BINARY_DIR, X_OK) != 0) {
                const std::string msg = "91\n";
                (void)!write(fds[1], msg.data(), msg.size());
                _exit(0);
            }
            const auto r = orvRun(args);
            status = r.status;
            err = r.err;
        }
        const std::string msg = std::to_string(status) + "\n" + err;
        (void)!write(fds[1], msg.data(), msg.size());
        _exit(0);
    }
    close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    orv::test::Outcome o;
    const auto nl = got.find('\n');
    if (nl == std::string::npos)
        return o;
    o.status = std::stoi(got.substr(0, nl));
    o.err = got.substr(nl + 1);
    return o;
}

// A folder with write and search but no read permission: nothing can tell
// which tables are there, so nothing is created (it would replace them) and
// the message says what is wrong and how to fix it, for the installer and
// for the commands that open the tables alike.
TEST(Instala, AFolderThatCannotBeListedIsAnErrorAndNothingIsReplaced)
{
    TempDir tmp;
    const std::string target = tmp.file("ORV2005");
    ASSERT_EQ(orvRun({"instala", target}).status, 0);
    fillSome(target);
    for (const auto& e : fs::directory_iterator(target))
        if (e.is_regular_file())
            fs::permissions(e.path(),
                            fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    const auto before = snapshot(target);
    const auto wx = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write | fs::perms::group_exec |
                    fs::perms::others_write | fs::perms::others_exec;
    fs::permissions(tmp.path, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(target, wx);

    const auto inst = runWithoutWriteAccess({"instala", target});
    const auto exp = runWithoutWriteAccess({"exporta", target});
    fs::permissions(target, fs::perms::owner_all);
    if (inst.status == 91)
        GTEST_SKIP() << "an ordinary user cannot reach " << ORV_BINARY_DIR;

    EXPECT_EQ(inst.status, 2) << inst.err;
    EXPECT_TRUE(contains(inst.err, "Permissão negada para ler a pasta " + target)) << inst.err;
    EXPECT_EQ(exp.status, 2) << exp.err;
    EXPECT_TRUE(contains(exp.err, "Permissão negada para ler a pasta " + target)) << exp.err;
    EXPECT_FALSE(contains(exp.err, "orv instala")) << exp.err;
    EXPECT_EQ(snapshot(target), before);
}

struct ReadOnlyCase {
    const char* name;
    const char* target;               // below the test folder
    bool targetExists;                // an empty folder already there
    bool installed;                   // ... and installed before it became read-only
    std::vector<std::string> inError; // besides the target's path
};

class InstalaReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(InstalaReadOnly, ExitsTwoWithAClearMessageAndWritesNothing)
{
    const ReadOnlyCase& c = GetParam();
    TempDir tmp;
    const std::string target = tmp.file(c.target);
    const std::string parent = fs::path(target).parent_path().string();
    fs::create_directories(parent);
    if (c.targetExists)
        fs::create_directories(target);
    if (c.installed) {
        ASSERT_EQ(orvRun({"instala", target}).status, 0);
        fillSome(target);
        for (const auto& e : fs::recursive_directory_iterator(target))
            if (e.is_regular_file())
                fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // Readable and searchable by everyone, writable by nobody but the owner.
    const auto rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                    fs::perms::others_read | fs::perms::others_exec;
    const auto writableByOwner = geteuid() == 0 ? fs::perms::owner_write : fs::perms::none;
    for (fs::path p = target;; p = p.parent_path()) {
        if (fs::exists(p))
            fs::permissions(p, rx | writableByOwner);
        if (p.string() == tmp.path)
            break;
    }
    const auto before = snapshot(tmp.path);

    const auto r = runWithoutWriteAccess({"instala", target});
    if (r.status == 91) {
        fs::permissions(tmp.path, fs::perms::owner_all);
        for (fs::path p = target; p.string() != tmp.path; p = p.parent_path())
            if (fs::exists(p))
                fs::permissions(p, fs::perms::owner_all);
        GTEST_SKIP() << "an ordinary user cannot reach " << ORV_BINARY_DIR;
    }
    fs::permissions(tmp.path, fs::perms::owner_all);
    for (fs::path p = target; p.string() != tmp.path; p = p.parent_path())
        if (fs::exists(p))
            fs::permissions(p, fs::perms::owner_all);

    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(contains(r.err, "\"" + target + "\"")) << r.err;
    for (const auto& part : c.inError)
        EXPECT_TRUE(contains(r.err, part)) << r.err;
    EXPECT_FALSE(contains(r.err, "denied")) << "a message in English: " << r.err;
    EXPECT_EQ(snapshot(tmp.path), before);
    EXPECT_EQ(fs::exists(target), c.targetExists);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, InstalaReadOnly,
    ::testing::Values(
        // One message for the folder, listing what is missing, rather than one per file.
        ReadOnlyCase{"EmptyFolder",
                     "ORV2005",
                     true,
                     false,
                     {"protegida contra gravação", "T_CAD", "T_OBS", "menublocosH.txt", "help/ORV2005.html"}},
        // Nothing is missing, but no answer could be posted there.
        ReadOnlyCase{"InstalledFolder",
                     "ORV2005",
                     true,
                     true,
                     {"protegida contra gravação", "as respostas não poderiam ser gravadas"}},
        ReadOnlyCase{"FolderToCreate",
                     "somente-leitura/ORV2005",
                     false,
                     false,
                     {"Não foi possível criar a pasta de dados", "permissão negada"}}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return std::string(info.param.name); });

} // namespace
