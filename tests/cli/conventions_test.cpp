// The conventions of `orv` as a command-line program: help and version on
// standard output with exit 0, usage errors on standard error with exit 2,
// every command's own usage through `--help`, all in Portuguese.
#include "testing/cli_run.h"

#include "orv_version.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* outHas; // nullptr: standard output stays empty
    const char* errHas; // nullptr: standard error stays empty
};

class Conventions : public testing::TestWithParam<Case> {};

TEST_P(Conventions, OutputGoesWhereItBelongs)
{
    const Case& c = GetParam();
    const Outcome o = orvRun(c.args);
    EXPECT_EQ(o.status, c.status);
    if (c.outHas)
        EXPECT_NE(o.out.find(c.outHas), std::string::npos) << o.out;
    else
        EXPECT_EQ(o.out, "");
    if (c.errHas)
        EXPECT_NE(o.err.find(c.errHas), std::string::npos) << o.err;
    else
        EXPECT_EQ(o.err, "");
}

const std::string version = std::string("versão ") + ORV_VERSION;

INSTANTIATE_TEST_SUITE_P(
    Orv, Conventions,
    testing::Values(Case{"Help", {"--help"}, 0, "cria a pasta de dados com as tabelas vazias", nullptr},
                    Case{"HelpWord", {"help"}, 0, "executa a crítica e lista os erros", nullptr},
                    Case{"AjudaWord", {"AJUDA"}, 0, "escreve o questionário em JSON", nullptr},
                    Case{"Version", {"--version"}, 0, version.c_str(), nullptr},
                    Case{"CommandHelp", {"importa", "--help"}, 0, "uso: orv importa [PASTA] ARQUIVO.json", nullptr},
                    Case{"CommandHelpAfterArgs", {"critica", "/nada", "--help"}, 0, "uso: orv critica", nullptr},
                    Case{"NoCommand", {}, 2, nullptr, "uso: orv instala"},
                    Case{"UnknownCommand", {"apaga"}, 2, nullptr, "orv: comando desconhecido: apaga"},
                    Case{"ExtraArgument", {"instala", "a", "b"}, 2, nullptr, "uso: orv instala"}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(Conventions, HelpListsEveryCommandOnceWithItsSummary)
{
    const Outcome o = orvRun({"--help"});
    for (const cli::Command& c : cli::coreCommands()) {
        // At the start of a line: a name may also stand inside a summary.
        const std::string line = "\n  " + c.name + " ";
        const auto at = o.out.find(line);
        ASSERT_NE(at, std::string::npos) << c.name;
        EXPECT_EQ(o.out.find(line, at + 1), std::string::npos) << c.name << " listed twice";
        EXPECT_NE(o.out.find(c.summary, at), std::string::npos) << c.name;
    }
}

} // namespace
} // namespace orv::test
