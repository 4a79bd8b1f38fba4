// `orv` as a process: a command that neither prints nor draws loads no Qt
// library (it starts at once); the printing commands still work, from the
// module the program loads for them; without that module they say so.
#include "testing/child_process.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orv::check::testing::makeDataFolder;
using orv::test::ProgramRun;
using orv::test::readWhole;
using orv::test::runProgram;
using paradox_test::TempDir;

const std::string orvPath = std::string(ORV_BINARY_DIR) + "/bin/orv";
const std::string modulePath = std::string(ORV_BINARY_DIR) + "/lib/orv2005/modules/orv_printing.so";

// What the dynamic loader told of the libraries it loaded for the program
// run in `folder` (LD_DEBUG=libs, one file per process).
std::string loaderLog(const std::string& folder)
{
    std::string log;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("ld.", 0) == 0)
            log += readWhole(e.path().string());
    return log;
}

struct Traced {
    ProgramRun run;
    std::string libraries;
};

Traced traced(const std::vector<std::string>& args, const std::string& folder)
{
    const std::string logs = folder + "/loader";
    fs::create_directories(logs);
    std::vector<std::string> argv{orvPath};
    argv.insert(argv.end(), args.begin(), args.end());
    Traced t;
    t.run = runProgram(argv, {"LD_DEBUG=libs", "LD_DEBUG_OUTPUT=" + logs + "/ld"}, folder);
    t.libraries = loaderLog(logs);
    return t;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(orvPath))
            GTEST_SKIP() << orvPath << " não foi construído";
        data = tmp.file("dados");
        fs::create_directories(data);
        ASSERT_TRUE(makeDataFolder(data, {{"TIPO_FORM", "S"}, {"V031", "1"}}));
    }
    TempDir tmp;
    std::string data;
};

TEST_F(Program, CommandsThatNeitherPrintNorDrawLoadNoQtLibrary)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
    };
    const std::vector<Case> cases = {
        {"version", {"--version"}, 0},    {"help", {"--help"}, 0},
        {"check", {"critica", data}, 1},  {"check of the wizard", {"critica", "--assistente", data}, 1},
        {"export", {"exporta", data}, 0}, {"unknown command", {"apaga"}, 2},
    };
    for (const Case& c : cases) {
        const std::string folder = tmp.file(std::string("run-") + c.name);
        fs::create_directories(folder);
        const Traced t = traced(c.args, folder);
        ASSERT_TRUE(t.run.exited) << c.name;
        EXPECT_EQ(t.run.status, c.status) << c.name << ": " << t.run.err;
        // The trace is there: the C library at least was loaded.
        ASSERT_NE(t.libraries.find("libc.so"), std::string::npos) << c.name << ": no loader trace";
        EXPECT_EQ(t.libraries.find("libQt6"), std::string::npos) << c.name;
        EXPECT_EQ(t.libraries.find("orv_printing"), std::string::npos) << c.name;
    }
}

TEST_F(Program, PrintingCommandsRunFromTheirModule)
{
    if (!fs::exists(modulePath))
        GTEST_SKIP() << "the printing module is not built (no Qt)";
    struct Case {
        const char* name;
        std::vector<std::string> args; // the output PDF is appended
        int status;
    };
    const std::vector<Case> cases = {
        {"blank questionnaire", {"imprime", "--em-branco", data}, 0},
        {"filled questionnaire", {"imprime", data}, 0},
        {"receipt", {"recibo", data}, 0},
        {"check with its error report", {"critica", data, "--pdf"}, 1},
    };
    for (const Case& c : cases) {
        const std::string folder = tmp.file(std::string("run-") + c.name);
        fs::create_directories(folder);
        std::vector<std::string> args = c.args;
        const std::string pdf = folder + "/saida.pdf";
        args.push_back(pdf);
        const Traced t = traced(args, folder);
        ASSERT_TRUE(t.run.exited) << c.name;
        EXPECT_EQ(t.run.status, c.status) << c.name << ": " << t.run.err;
        EXPECT_EQ(readWhole(pdf).rfind("%PDF", 0), 0u) << c.name << ": no PDF written";
        EXPECT_NE(t.libraries.find("orv_printing.so"), std::string::npos) << c.name;
        EXPECT_NE(t.libraries.find("libQt6Gui"), std::string::npos) << c.name;
    }
}

TEST_F(Program, WithoutItsModuleAPrintingCommandSaysSoAndExitsTwo)
{
    // The program alone in a folder of its own: nothing beside it, no
    // lib/orv2005/modules above it.
    const std::string bin = tmp.file("sozinho/bin");
    fs::create_directories(bin);
    fs::copy_file(orvPath, bin + "/orv");
    const std::string pdf = tmp.file("saida.pdf");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"imprime", data, pdf}, {"recibo", data, pdf}, {"critica", data, "--pdf", pdf}}) {
        std::vector<std::string> argv{bin + "/orv"};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProgramRun r = runProgram(argv, {}, tmp.path);
        ASSERT_TRUE(r.exited) << args.front();
        EXPECT_EQ(r.status, 2) << args.front();
        EXPECT_NE(r.err.find("orv " + args.front() + ": o módulo de impressão não foi encontrado"), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(tmp.file("sozinho/lib/orv2005/modules/orv_printing.so")), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(pdf)) << args.front();
    }
    // The commands that need no module still run.
    const ProgramRun r = runProgram({bin + "/orv", "critica", data}, {}, tmp.path);
    EXPECT_TRUE(r.exited && r.status == 1) << r.err;
}

} // namespace
