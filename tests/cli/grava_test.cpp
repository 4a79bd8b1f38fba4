// `orv grava` over real folders: the wizard's check first, then the archive
// of the form type written, verified and named; every refusal leaves the
// target as it was.
#include "testing/cli_run.h"
#include "testing/mounts.h"
#include "testing/pdf_tools.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using orv::check::testing::makeDataFolder;
using orv::test::orvRun;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// Runs grava from folders built by makeDataFolder and judges it by exit status, output and what
// the target then holds. The V031 value steers the check: with "3" the command gets as far as the
// target, with "1" it stops at a listed error. Exit 1 means an erroneous questionnaire, and exit 2
// a target that was refused. The listing includes hidden names, so a leftover temporary file would
// show up too.
std::vector<std::string> entriesOf(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    return out;
}

TEST(Grava, WritesTheArchiveOfTheFormTypeAndPrintsItsPath)
{
    for (const auto& [type, name] :
         std::vector<std::pair<std::string, std::string>>{{"H", "HOSP.ZIP"}, {"D", "DIAG.ZIP"}, {"S", "SIMP.ZIP"}}) {
        // Each form type gets a fresh folder, because the archive of the previous round would
        // leave the target no longer empty.
        TempDir tmp;
        const std::string data = tmp.file("dados"), target = tmp.file("pendrive");
        fs::create_directories(data);
        fs::create_directories(target);
        // V031 "3": the establishment is closed and the rules add nothing.
        ASSERT_TRUE(makeDataFolder(data, {{"TIPO_FORM", type}, {"V031", "3"}}));
        const auto o = orvRun({"grava", data, target});
        EXPECT_EQ(o.status, 0) << type << ": " << o.err;
        EXPECT_EQ(o.out, target + "/" + name + "\n");
        // The archive must be the sole entry, so nothing used while writing it may stay behind.
        EXPECT_EQ(entriesOf(target), std::vector<std::string>{name});
        // Starts at a failing value, so that success has to come from unzip, whose -t option reads
        // the whole archive and checks its checksums.
        int status = -1;
        orv::test::capture("unzip -tq " + orv::test::shellQuote(target + "/" + name) + " >/dev/null", &status);
        EXPECT_EQ(status, 0) << type;
    }
}

TEST(Grava, AQuestionnaireWithErrorsIsListedAndNothingIsWritten)
{
    TempDir tmp;
    const std::string data = tmp.file("dados"), target = tmp.file("pendrive");
    fs::create_directories(data);
    fs::create_directories(target);
    ASSERT_TRUE(makeDataFolder(data, {{"TIPO_FORM", "S"}, {"V031", "1"}}));
    const auto o = orvRun({"grava", data, target});
    EXPECT_EQ(o.status, 1) << o.err;
    // The listing of errors goes to standard output, not to the error stream.
    EXPECT_NE(o.out.find("Bloco03 Erro: 301 - "), std::string::npos) << o.out;
    EXPECT_TRUE(entriesOf(target).empty());
}

TEST(Grava, ATargetThatIsNotAnEmptyWritableFolderIsRefusedAsItWas)
{
    struct Case {
        std::string what;
        std::function<bool(const std::string&)> prepare; // false: skip
        std::vector<std::string> left;                   // what the target holds afterwards
    };
    // Each prepare function builds the target in its own way. The last one creates nothing, so the
    // target path stays missing.
    const std::vector<Case> cases = {
        {"holds a file",
         [](const std::string& t) {
             fs::create_directories(t);
             writeBytes(t + "/leia.txt", "x");
             return true;
         },
         {"leia.txt"}},
        {"holds only a folder", [](const std::string& t) { return fs::create_directories(t + "/pasta"); }, {"pasta"}},
        {"holds a hidden file",
         [](const std::string& t) {
             fs::create_directories(t);
             writeBytes(t + "/.x", "");
             return true;
         },
         {".x"}},
        {"is missing", [](const std::string&) { return true; }, {}},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        const std::string data = tmp.file("dados"), target = tmp.file("pendrive");
        fs::create_directories(data);
        ASSERT_TRUE(makeDataFolder(data, {{"TIPO_FORM", "S"}, {"V031", "3"}}));
        ASSERT_TRUE(c.prepare(target));
        const auto o = orvRun({"grava", data, target});
        EXPECT_EQ(o.status, 2) << c.what;
        EXPECT_FALSE(o.err.empty()) << c.what;
        // A missing target may stay missing, in which case there is nothing to list. If the folder
        // exists, its entries must be just those that prepare put there.
        if (fs::exists(target)) {
            EXPECT_EQ(entriesOf(target), c.left) << c.what;
        }
    }
}

TEST(Grava, AReadOnlyTargetIsRefusedWithNothingLeft)
{
    TempDir tmp;
    const std::string data = tmp.file("dados"), target = tmp.file("pendrive");
    fs::create_directories(data);
    fs::create_directories(target);
    ASSERT_TRUE(makeDataFolder(data, {{"TIPO_FORM", "S"}, {"V031", "3"}}));
    // Mounted only after the data folder is ready, over a target that must already exist as the
    // mount point. Root passes over permission bits, so a read-only file system is what makes the
    // write fail for it.
    orv::test::TmpfsMount medium(target, "size=1m", true);
    if (!medium.mounted)
        GTEST_SKIP() << "mounting a file system needs root";
    const auto o = orvRun({"grava", data, target});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("Não foi possível gravar o disquete."), std::string::npos) << o.err;
    EXPECT_TRUE(entriesOf(target).empty());
}

} // namespace
