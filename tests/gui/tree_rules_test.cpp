// The block tree's rules on texts: the tree file's levels, what a caption
// opens, where an error-list line leads per form type, and the form type's
// adjustments checked against the block forms as they are built.
#include "app/block_adjustments.h"
#include "app/block_routing.h"
#include "app/tree_file.h"
#include "catalogue/catalogue.h"
#include "entry/forms/block_forms.h"
#include "store/data_module.h"
#include "testing/scripted_prompter.h"
#include "ui/context.h"
#include "ui/db_data_source.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace orv::app {

std::ostream& operator<<(std::ostream& os, const TreeNode& n) { return os << n.level << ":[" << n.caption << "]"; }
bool operator==(const TreeNode& a, const TreeNode& b) { return a.level == b.level && a.caption == b.caption; }

namespace {

// ---- Tree files ----------------------------------------------------------

struct CasoArvore {
    const char* caso;
    std::string bytes;
    std::vector<TreeNode> nos;
    std::optional<std::string> erro = std::nullopt;
};
void PrintTo(const CasoArvore& c, std::ostream* os) { *os << c.caso; }

class TreeFileTest : public testing::TestWithParam<CasoArvore> {};

TEST_P(TreeFileTest, LevelsAndCaptions)
{
    const CasoArvore& c = GetParam();
    const TreeFile f = parseTreeFile(c.bytes);
    EXPECT_EQ(f.nodes, c.nos);
    EXPECT_EQ(f.error, c.erro);
}

INSTANTIATE_TEST_SUITE_P(
    Arquivos, TreeFileTest,
    testing::Values(
        CasoArvore{"SiblingsChildAndBackToTop", "A\r\n\tB\r\n\tC\r\nD\r\n", {{0, "A"}, {1, "B"}, {1, "C"}, {0, "D"}}},
        CasoArvore{"ShallowerGoesToTheAncestorAtItsDepth",
                   "A\n B\n  C\n   D\n B2\n",
                   {{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}, {1, "B2"}}},
        CasoArvore{"FirstLineIsTopLevelWhateverItsIndent", "\t\tA\n\tB\n", {{0, "A"}, {1, "B"}}},
        CasoArvore{"TabsAndBlanksEachCountOneLevel", "A\n\tB\n \tC\n", {{0, "A"}, {1, "B"}, {2, "C"}}},
        CasoArvore{"TrailingBlanksKeptEmptyLineIsANode", "A  \n\nB", {{0, "A  "}, {0, ""}, {0, "B"}}},
        CasoArvore{"Windows1252Decoded",
                   "BLOCO OBSERVA\xC7\xD5"
                   "ES\r\n",
                   {{0, "BLOCO OBSERVAÇÕES"}}},
        CasoArvore{"TwoLevelsDeeperStopsKeepingWhatWasRead",
                   "A\n\tB\n\t\t\tC\n\tD\n",
                   {{0, "A"}, {1, "B"}},
                   "Invalid level (3) for item \"C\""},
        CasoArvore{"SecondLineTwoDeeperThanTheFirst", "A\n\t\tB\n", {{0, "A"}}, "Invalid level (2) for item \"B\""}),
    [](const testing::TestParamInfo<CasoArvore>& i) { return std::string(i.param.caso); });

TEST(TreeFileLoad, MissingFileSaysWhichAndGivesNoNodes)
{
    const std::string path = (std::filesystem::temp_directory_path() / "nao-existe-menublocosX.txt").string();
    const TreeFile f = loadTreeFile(path);
    EXPECT_TRUE(f.nodes.empty());
    ASSERT_TRUE(f.error);
    EXPECT_NE(f.error->find(path), std::string::npos);
}

// The shipped files hold the positions the program relies on.
struct CasoArquivo {
    const char* tipo;
    std::vector<std::string> formas; // the block forms, in tree order
};
void PrintTo(const CasoArquivo& c, std::ostream* os) { *os << c.tipo; }

class ShippedTreeTest : public testing::TestWithParam<CasoArquivo> {};

TEST_P(ShippedTreeTest, BlocksOfTheFormTypeHeadingFirst)
{
    const CasoArquivo& c = GetParam();
    const TreeFile f = loadTreeFile(std::string(ORV_SHARE_DIR) + "/" + treeFileName(c.tipo));
    ASSERT_FALSE(f.error) << *f.error;
    ASSERT_FALSE(f.nodes.empty());
    EXPECT_EQ(formaDaLegenda(f.nodes[0].caption), "TFrmAdvertencias");
    std::vector<std::string> formas;
    for (const TreeNode& n : f.nodes)
        if (std::string cls = formaDaLegenda(n.caption); cls != "TFrmAdvertencias")
            formas.push_back(cls);
    EXPECT_EQ(formas, c.formas);
    if (std::string(c.tipo) == "S") {
        ASSERT_GT(f.nodes.size(), 18u);
        EXPECT_EQ(formaDaLegenda(f.nodes[18].caption), "TFrmBlocoOBS");
    }
    // Every line an error can lead to is a block of the tree.
    for (int b = 0; b <= 25; ++b)
        for (const char* tag : {"", "UN", "IN"}) {
            char linha[64];
            std::snprintf(linha, sizeof linha, "Bloco%02d%s Erro: 001 - x", b, tag);
            const DestinoErro d = destinoDaLinha(linha, c.tipo);
            if (d.form) {
                EXPECT_NE(std::find(formas.begin(), formas.end(), *d.form), formas.end()) << linha;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, ShippedTreeTest,
    testing::Values(
        CasoArquivo{"H", {"TFrmBloco02", "TFrmBloco03", "TFrmBloco04",     "TFrmBloco05",      "TFrmBloco06",
                          "TFrmBloco07", "TFrmBloco08", "TFrmBloco09Unid", "TFrmBloco09Inter", "TFrmBloco10",
                          "TFrmBloco11", "TFrmBloco12", "TFrmBloco13",     "TFrmBloco14",      "TFrmBloco15",
                          "TFrmBloco16", "TFrmBloco17", "TFrmBloco18",     "TFrmBloco19",      "TFrmBloco20",
                          "TFrmBloco21", "TFrmBloco22", "TFrmBloco23",     "TFrmBloco24",      "TFrmBlocoOBS"}},
        CasoArquivo{"D",
                    {"TFrmBloco02", "TFrmBloco03", "TFrmBloco04", "TFrmBloco09Unid", "TFrmBloco12", "TFrmBloco13",
                     "TFrmBloco14", "TFrmBloco15", "TFrmBloco16", "TFrmBloco17", "TFrmBloco18", "TFrmBloco19",
                     "TFrmBloco20", "TFrmBloco21", "TFrmBloco22", "TFrmBloco23", "TFrmBloco24", "TFrmBlocoOBS"}},
        CasoArquivo{"S",
                    {"TFrmBloco02", "TFrmBloco03", "TFrmBloco04", "TFrmBloco05", "TFrmBloco06", "TFrmBloco11",
                     "TFrmBloco13", "TFrmBloco14", "TFrmBloco15", "TFrmBloco16", "TFrmBloco18", "TFrmBloco23",
                     "TFrmBloco24", "TFrmBlocoOBS"}}),
    [](const testing::TestParamInfo<CasoArquivo>& i) { return std::string(i.param.tipo); });

// ---- Captions --------------------------------------------------------------

struct CasoLegenda {
    const char* caso;
    const char* legenda;
    const char* forma;
};
void PrintTo(const CasoLegenda& c, std::ostream* os) { *os << c.caso; }

class CaptionTest : public testing::TestWithParam<CasoLegenda> {};

TEST_P(CaptionTest, OpensItsForm) { EXPECT_EQ(formaDaLegenda(GetParam().legenda), GetParam().forma); }

INSTANTIATE_TEST_SUITE_P(
    Legendas, CaptionTest,
    testing::Values(CasoLegenda{"LowerCaseBlock05AnyTitle", "bloco 05 - qualquer título", "TFrmBloco05"},
                    CasoLegenda{"MixedCaseInTheMiddle", "Ir ao Bloco 24 agora", "TFrmBloco24"},
                    CasoLegenda{"Block09WithUnidadesInAnyCase", "Bloco 09 - unidades", "TFrmBloco09Unid"},
                    CasoLegenda{"Block09UnidAnywhere", "UNIDADES: BLOCO 09", "TFrmBloco09Unid"},
                    CasoLegenda{"Block09OtherwiseInPatient", "BLOCO 09 - INTERNAÇÃO", "TFrmBloco09Inter"},
                    CasoLegenda{"LowestNumberWins", "BLOCO 13 e BLOCO 03", "TFrmBloco03"},
                    CasoLegenda{"Observations", "Bloco Observações", "TFrmBlocoOBS"},
                    CasoLegenda{"Block01IsNoBlock", "BLOCO 01 - IDENTIFICAÇÃO", "TFrmAdvertencias"},
                    CasoLegenda{"Block25IsNoBlock", "BLOCO 25", "TFrmAdvertencias"},
                    CasoLegenda{"OneDigitIsNoBlock", "BLOCO 5", "TFrmAdvertencias"},
                    CasoLegenda{"Heading", "RECURSOS HUMANOS", "TFrmAdvertencias"},
                    CasoLegenda{"Empty", "", "TFrmAdvertencias"}),
    [](const testing::TestParamInfo<CasoLegenda>& i) { return std::string(i.param.caso); });

// ---- Error lines -------------------------------------------------------------

struct CasoLinha {
    const char* caso;
    const char* tipo;
    const char* linha;
    const char* forma; // "" when none
    bool observacoes;  // the simplified tree's node 18 instead
    bool invalida = false;
};
void PrintTo(const CasoLinha& c, std::ostream* os) { *os << c.caso; }

class ErrorLineTest : public testing::TestWithParam<CasoLinha> {};

TEST_P(ErrorLineTest, LeadsToItsForm)
{
    const CasoLinha& c = GetParam();
    const DestinoErro d = destinoDaLinha(c.linha, c.tipo);
    EXPECT_EQ(d.form.value_or(""), c.forma);
    EXPECT_EQ(d.selecionaObservacoes, c.observacoes);
    EXPECT_EQ(d.conversaoInvalida, c.invalida);
}

INSTANTIATE_TEST_SUITE_P(
    Linhas, ErrorLineTest,
    testing::Values(CasoLinha{"H09UNUnits", "H", "Bloco09UN Erro: 309 - Informar serviços de Hemodiálise.",
                              "TFrmBloco09Unid", false},
                    CasoLinha{"H09INInPatient", "H", "Bloco09IN Erro: 401 - x", "TFrmBloco09Inter", false},
                    CasoLinha{"H09LowerCaseTag", "H", "Bloco09in Erro: 401 - x", "TFrmBloco09Inter", false},
                    CasoLinha{"H09OtherTagNothing", "H", "Bloco09 Erro: 401 - x", "", false},
                    CasoLinha{"D09INNothing", "D", "Bloco09IN Erro: 401 - x", "", false},
                    CasoLinha{"D09UNUnits", "D", "Bloco09UN Erro: 301 - x", "TFrmBloco09Unid", false},
                    CasoLinha{"D05Nothing", "D", "Bloco05 Erro: 302 - x", "", false},
                    CasoLinha{"D12", "D", "Bloco12 Erro: 001 - x", "TFrmBloco12", false},
                    CasoLinha{"H07", "H", "Bloco07 Erro: 001 - x", "TFrmBloco07", false},
                    CasoLinha{"S05", "S", "Bloco05 Erro: 302 - x", "TFrmBloco05", false},
                    CasoLinha{"S11", "S", "Bloco11 Erro: 001 - x", "TFrmBloco11", false},
                    CasoLinha{"S13", "S", "Bloco13 Erro: 001 - x", "TFrmBloco13", false},
                    CasoLinha{"S07SelectsObservations", "S", "Bloco07 Erro: 001 - x", "", true},
                    CasoLinha{"S09SelectsObservations", "S", "Bloco09UN Erro: 001 - x", "", true},
                    CasoLinha{"S01SelectsObservations", "S", "Bloco01 Erro: 001 - x", "", true},
                    CasoLinha{"H25Nothing", "H", "Bloco25 Erro: 001 - x", "", false},
                    CasoLinha{"H00Nothing", "H", "Bloco00 Erro: 001 - x", "", false},
                    CasoLinha{"ExitMarkerNothing", "E", "Bloco05 Erro: 001 - x", "", false},
                    CasoLinha{"NotANumber", "H", "BlocoXX Erro: 001 - x", "", false, true},
                    CasoLinha{"TooShort", "H", "Bloc", "", false, true}),
    [](const testing::TestParamInfo<CasoLinha>& i) { return std::string(i.param.caso); });

// ---- Adjustments -----------------------------------------------------------------

QApplication& aplicacao()
{
    static int argc = 1;
    static char nome[] = "tree_rules_test";
    static char* argv[] = {nome, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct CasoAjuste {
    const char* forma;
    const char* tipo;
    size_t desabilitados;
    std::vector<std::string> alguns; // names that must be among them
    std::vector<std::string> fora;   // names that must not
};
void PrintTo(const CasoAjuste& c, std::ostream* os) { *os << c.forma << '_' << c.tipo; }

class AdjustmentTest : public testing::TestWithParam<CasoAjuste> {};

TEST_P(AdjustmentTest, EveryNamedItemIsAControlOfTheForm)
{
    aplicacao();
    const CasoAjuste& c = GetParam();
    const AjusteBloco a = ajusteDoBloco(c.forma, c.tipo);
    EXPECT_EQ(a.desabilitados.size(), c.desabilitados);
    const std::set<std::string> nomes(a.desabilitados.begin(), a.desabilitados.end());
    EXPECT_EQ(nomes.size(), a.desabilitados.size()) << "repeated names";
    for (const std::string& n : c.alguns)
        EXPECT_TRUE(nomes.count(n)) << n;
    for (const std::string& n : c.fora)
        EXPECT_FALSE(nomes.count(n)) << n;

    test::ScriptedPrompter prompter;
    store::TDataModuleORV dados(prompter);
    ui::Context contexto(dados, prompter);
    std::unique_ptr<entry::TFrmBloco> form(entry::criaFormBloco(QString::fromLatin1(c.forma), contexto));
    ASSERT_TRUE(form);
    std::set<std::string> campos;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* ctl = dynamic_cast<ui::TDBControl*>(w))
            campos.insert(ctl->dataField().toUpper().toStdString());
    for (const std::string& n : a.desabilitados)
        EXPECT_TRUE(campos.count(n)) << c.forma << " has no control bound to " << n;
}

INSTANTIATE_TEST_SUITE_P(
    Ajustes, AdjustmentTest,
    testing::Values(CasoAjuste{"TFrmBloco03",
                               "S",
                               16,
                               {"V033", "V0318", "V0319", "V030805", "V030809", "V030823"},
                               {"V030806", "V030815"}},
                    CasoAjuste{
                        "TFrmBloco03", "D", 20, {"V033", "V030816", "V031304", "V031505"}, {"V030815", "V030801"}},
                    CasoAjuste{"TFrmBloco06",
                               "S",
                               42,
                               {"V060102", "V060109", "V060424", "V060433", "V060436"},
                               {"V060101", "V060107", "V060425"}},
                    CasoAjuste{"TFrmBloco09Unid", "D", 4, {"V090102", "V090105"}, {"V090101", "V090106"}},
                    CasoAjuste{"TFrmBloco13",
                               "S",
                               108,
                               {"V13001", "V13006", "V13133", "V13138", "V13103", "V13108"},
                               {"V13025", "V13031", "V13109"}},
                    CasoAjuste{"TFrmBloco13", "D", 54, {"V13019", "V13024", "V13139", "V13144"}, {"V13001", "V13018"}},
                    CasoAjuste{"TFrmBloco14", "S", 25, {"V1446", "V1470"}, {"V1445"}},
                    CasoAjuste{"TFrmBloco14", "D", 25, {"V1406", "V1410", "V1436", "V1445"}, {"V1411", "V1446"}},
                    CasoAjuste{"TFrmBloco15", "D", 12, {"V1501", "V1506", "V1510", "V1515"}, {"V1507", "V1509"}},
                    CasoAjuste{"TFrmBloco18", "S", 2, {"V1801", "V1803"}, {"V1802"}},
                    CasoAjuste{"TFrmBloco22", "D", 11, {"V2201", "V2202", "V2205", "V2213"}, {"V2203", "V2204"}},
                    CasoAjuste{"TFrmBloco24", "S", 32, {"V2401", "V2421", "V2427", "V2437"}, {"V2422A", "V2426B"}},
                    CasoAjuste{"TFrmBloco24", "D", 4, {"V2411", "V2412", "V2429", "V2430"}, {"V2413"}},
                    CasoAjuste{"TFrmBloco13", "H", 0, {}, {}}, CasoAjuste{"TFrmBloco05", "S", 0, {}, {}}),
    [](const testing::TestParamInfo<CasoAjuste>& i) {
        return std::string(i.param.forma).substr(4) + "_" + i.param.tipo;
    });

TEST(AdjustmentFlags, OnlyTheirBlockAndFormType)
{
    EXPECT_TRUE(ajusteDoBloco("TFrmBloco03", "S").gravaV033Sem);
    EXPECT_FALSE(ajusteDoBloco("TFrmBloco03", "D").gravaV033Sem);
    EXPECT_FALSE(ajusteDoBloco("TFrmBloco03", "H").gravaV033Sem);
    EXPECT_TRUE(ajusteDoBloco("TFrmBloco11", "S").escondePaineisDoBloco11);
    EXPECT_FALSE(ajusteDoBloco("TFrmBloco11", "H").escondePaineisDoBloco11);
    EXPECT_FALSE(ajusteDoBloco("TFrmBloco05", "S").escondePaineisDoBloco11);
}

TEST(AdjustmentFlags, TheCatalogueFlagsExactlyTheBlocksThatHaveAdjustments)
{
    // A block with adjustments that the catalogue does not flag would open
    // unadjusted; a flagged block without any is a stale entry.
    for (const catalogue::Form& f : catalogue::forms()) {
        bool any = false;
        for (const char* tipo : {"H", "D", "S"}) {
            const AjusteBloco a = ajusteDoBloco(f.className, tipo);
            any = any || !a.desabilitados.empty() || a.gravaV033Sem || a.escondePaineisDoBloco11;
        }
        EXPECT_EQ(f.handling.adjusted, any) << f.className;
    }
}

// ---- Routing by the catalogue ------------------------------------------------

TEST(Routing, AnErrorLineOpensTheBlockOnlyWhereTheCatalogueOffersIt)
{
    for (const catalogue::Form& f : catalogue::forms()) {
        if (f.block == catalogue::kObservations)
            continue;
        const std::string linha = "Bloco" + f.block + f.handling.errorTag + " Erro: 001 - x";
        for (const char* tipo : {"H", "D", "S"}) {
            const DestinoErro d = destinoDaLinha(linha, tipo);
            if (catalogue::offers(f, tipo)) {
                EXPECT_EQ(d.form.value_or(""), f.className) << linha << " " << tipo;
                EXPECT_FALSE(d.selecionaObservacoes) << linha << " " << tipo;
            } else {
                EXPECT_NE(d.form.value_or(""), f.className) << linha << " " << tipo;
                EXPECT_EQ(d.selecionaObservacoes, std::string(tipo) == "S") << linha << " " << tipo;
            }
        }
    }
}

TEST(Routing, EveryFormOpensFromTheCaptionOfItsTreeNode)
{
    for (const char* tipo : {"H", "D", "S"}) {
        const TreeFile arquivo = loadTreeFile(std::string(ORV_SHARE_DIR) + "/" + treeFileName(tipo));
        ASSERT_FALSE(arquivo.error) << *arquivo.error;
        std::vector<std::string> abertos;
        for (const TreeNode& n : arquivo.nodes)
            if (std::string cls = formaDaLegenda(n.caption); cls != "TFrmAdvertencias")
                abertos.push_back(cls);
        std::vector<std::string> oferecidos;
        for (const catalogue::Form& f : catalogue::forms())
            if (catalogue::offers(f, tipo))
                oferecidos.push_back(f.className);
        std::sort(abertos.begin(), abertos.end());
        std::sort(oferecidos.begin(), oferecidos.end());
        EXPECT_EQ(abertos, oferecidos) << tipo;
    }
}

} // namespace
} // namespace orv::app
