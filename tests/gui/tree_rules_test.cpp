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

// GoogleTest prints the vectors of a failed comparison through this. The brackets make trailing
// blanks and an empty caption visible, as in 0:[A  ] and 0:[].
std::ostream& operator<<(std::ostream& os, const TreeNode& n) { return os << n.level << ":[" << n.caption << "]"; }
// The vector comparison in the tree tests finds this through the namespace of TreeNode. That
// lookup does not reach into the unnamed namespace below, so the operator has to stay outside it.
bool operator==(const TreeNode& a, const TreeNode& b) { return a.level == b.level && a.caption == b.caption; }

namespace {

// ---- Tree files ----------------------------------------------------------

struct TreeCase {
    const char* caseName;
    // Content as it would lie on disk, in Windows-1252, while the captions in nodes are written in
    // the encoding of this source file.
    std::string bytes;
    std::vector<TreeNode> nodes;
    // The whole message expected, compared exactly. Left out, it means the parse must end without
    // an error.
    std::optional<std::string> ec = std::nullopt;
};
// Names the case in GoogleTest's output; without it the parameter would be printed as raw bytes.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.caseName; }

class TreeFileTest : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeFileTest, LevelsAndCaptions)
{
    const TreeCase& c = GetParam();
    const TreeFile f = parseTreeFile(c.bytes);
    // Checked for failing input too: the nodes read before the bad line must still be there.
    EXPECT_EQ(f.nodes, c.nodes);
    EXPECT_EQ(f.error, c.ec);
}

// A line's indent is compared with the level of the node before it. It may go one level deeper,
// stay, or fall back to any earlier level. After B at level 1, three tabs before C skip level 2,
// so reading stops with A and B kept and D is not read. The first line is level 0 whatever its
// indent, so a following line with one tab becomes its child. The Windows-1252 literal is split
// before "ES" because the hex escape would otherwise swallow the E as another digit.
INSTANTIATE_TEST_SUITE_P(
    Files, TreeFileTest,
    testing::Values(
        TreeCase{"SiblingsChildAndBackToTop", "A\r\n\tB\r\n\tC\r\nD\r\n", {{0, "A"}, {1, "B"}, {1, "C"}, {0, "D"}}},
        TreeCase{"ShallowerGoesToTheAncestorAtItsDepth",
                 "A\n B\n  C\n   D\n B2\n",
                 {{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}, {1, "B2"}}},
        TreeCase{"FirstLineIsTopLevelWhateverItsIndent", "\t\tA\n\tB\n", {{0, "A"}, {1, "B"}}},
        TreeCase{"TabsAndBlanksEachCountOneLevel", "A\n\tB\n \tC\n", {{0, "A"}, {1, "B"}, {2, "C"}}},
        TreeCase{"TrailingBlanksKeptEmptyLineIsANode", "A  \n\nB", {{0, "A  "}, {0, ""}, {0, "B"}}},
        TreeCase{"Windows1252Decoded",
                 "BLOCO OBSERVA\xC7\xD5"
                 "ES\r\n",
                 {{0, "BLOCO OBSERVAÇÕES"}}},
        TreeCase{"TwoLevelsDeeperStopsKeepingWhatWasRead",
                 "A\n\tB\n\t\t\tC\n\tD\n",
                 {{0, "A"}, {1, "B"}},
                 "Invalid level (3) for item \"C\""},
        TreeCase{"SecondLineTwoDeeperThanTheFirst", "A\n\t\tB\n", {{0, "A"}}, "Invalid level (2) for item \"B\""}),
    [](const testing::TestParamInfo<TreeCase>& i) { return std::string(i.param.caseName); });

TEST(TreeFileLoad, MissingFileSaysWhichAndGivesNoNodes)
{
    // The test relies on no file of this name being in the temporary directory.
    const std::string path = (std::filesystem::temp_directory_path() / "nao-existe-menublocosX.txt").string();
    const TreeFile f = loadTreeFile(path);
    EXPECT_TRUE(f.nodes.empty());
    // Stops here when there is no error text, since the next line dereferences it.
    ASSERT_TRUE(f.error);
    EXPECT_NE(f.error->find(path), std::string::npos);
}

// The shipped files hold the positions the program relies on.
struct FileCase {
    // Form type letter, H, D or S. It picks the tree file, the routing of error lines and the name
    // of the test.
    const char* type;
    std::vector<std::string> shapes; // the block forms, in tree order
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.type; }

class ShippedTreeTest : public testing::TestWithParam<FileCase> {};

TEST_P(ShippedTreeTest, BlocksOfTheFormTypeHeadingFirst)
{
    const FileCase& c = GetParam();
    const TreeFile f = loadTreeFile(std::string(ORV_SHARE_DIR) + "/" + treeFileName(c.type));
    // This check and the next end the test early, because the first node is read straight after
    // them.
    ASSERT_FALSE(f.error) << *f.error;
    ASSERT_FALSE(f.nodes.empty());
    // The first node must be a heading, which is what captionShape reports as TFrmAdvertencias.
    EXPECT_EQ(captionShape(f.nodes[0].caption), "TFrmAdvertencias");
    std::vector<std::string> shapes;
    // Headings are skipped wherever they stand, so they may be added between blocks freely. A
    // block that is missing, repeated or out of order makes the comparison below fail.
    for (const TreeNode& n : f.nodes)
        if (std::string cls = captionShape(n.caption); cls != "TFrmAdvertencias")
            shapes.push_back(cls);
    EXPECT_EQ(shapes, c.shapes);
    // Error lines that select the observations in the simplified form count on node 18, counted
    // from zero. The expected list for S has 14 forms, so a tree of at least 19 nodes needs five
    // or more headings, and adding or removing one above the observations moves that position.
    if (std::string(c.type) == "S") {
        ASSERT_GT(f.nodes.size(), 18u);
        EXPECT_EQ(captionShape(f.nodes[18].caption), "TFrmBlocoOBS");
    }
    // Every line an error can lead to is a block of the tree.
    for (int b = 0; b <= 25; ++b)
        for (const char* tag : {"", "UN", "IN"}) {
            char line[64];
            std::snprintf(line, sizeof line, "Bloco%02d%s Erro: 001 - x", b, tag);
            const ErrorTarget d = targetOfLine(line, c.type);
            // Lines that lead to no form are passed over here; which ones those are is settled by
            // the error line cases further down.
            if (d.form) {
                EXPECT_NE(std::find(shapes.begin(), shapes.end(), *d.form), shapes.end()) << line;
            }
        }
}

// H has both halves of block 09, D only the units half, and S neither. The order within each list
// matters, because the vectors are compared element by element.
INSTANTIATE_TEST_SUITE_P(
    Types, ShippedTreeTest,
    testing::Values(
        FileCase{"H", {"TFrmBloco02", "TFrmBloco03", "TFrmBloco04",     "TFrmBloco05",      "TFrmBloco06",
                       "TFrmBloco07", "TFrmBloco08", "TFrmBloco09Unid", "TFrmBloco09Inter", "TFrmBloco10",
                       "TFrmBloco11", "TFrmBloco12", "TFrmBloco13",     "TFrmBloco14",      "TFrmBloco15",
                       "TFrmBloco16", "TFrmBloco17", "TFrmBloco18",     "TFrmBloco19",      "TFrmBloco20",
                       "TFrmBloco21", "TFrmBloco22", "TFrmBloco23",     "TFrmBloco24",      "TFrmBlocoOBS"}},
        FileCase{"D",
                 {"TFrmBloco02", "TFrmBloco03", "TFrmBloco04", "TFrmBloco09Unid", "TFrmBloco12", "TFrmBloco13",
                  "TFrmBloco14", "TFrmBloco15", "TFrmBloco16", "TFrmBloco17", "TFrmBloco18", "TFrmBloco19",
                  "TFrmBloco20", "TFrmBloco21", "TFrmBloco22", "TFrmBloco23", "TFrmBloco24", "TFrmBlocoOBS"}},
        FileCase{"S",
                 {"TFrmBloco02", "TFrmBloco03", "TFrmBloco04", "TFrmBloco05", "TFrmBloco06", "TFrmBloco11",
                  "TFrmBloco13", "TFrmBloco14", "TFrmBloco15", "TFrmBloco16", "TFrmBloco18", "TFrmBloco23",
                  "TFrmBloco24", "TFrmBlocoOBS"}}),
    [](const testing::TestParamInfo<FileCase>& i) { return std::string(i.param.type); });

// ---- Captions --------------------------------------------------------------

struct CaptionCase {
    const char* caseName;
    const char* caption;
    // Class name of the form to open; TFrmAdvertencias stands for a caption that names no block.
    const char* shape;
};
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.caseName; }

class CaptionTest : public testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTest, OpensItsForm) { EXPECT_EQ(captionShape(GetParam().caption), GetParam().shape); }

// A block is recognised by "BLOCO" and a two-digit number from 02 to 24, in any case and anywhere
// in the text, so "BLOCO 5" opens nothing. With two blocks in one caption the lower number wins,
// not the first: "BLOCO 13 e BLOCO 03" gives 03. Block 09 is split by whether "UNID" occurs
// anywhere, before or after the number.
INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionTest,
    testing::Values(CaptionCase{"LowerCaseBlock05AnyTitle", "bloco 05 - qualquer título", "TFrmBloco05"},
                    CaptionCase{"MixedCaseInTheMiddle", "Ir ao Bloco 24 agora", "TFrmBloco24"},
                    CaptionCase{"Block09WithUnidadesInAnyCase", "Bloco 09 - unidades", "TFrmBloco09Unid"},
                    CaptionCase{"Block09UnidAnywhere", "UNIDADES: BLOCO 09", "TFrmBloco09Unid"},
                    CaptionCase{"Block09OtherwiseInPatient", "BLOCO 09 - INTERNAÇÃO", "TFrmBloco09Inter"},
                    CaptionCase{"LowestNumberWins", "BLOCO 13 e BLOCO 03", "TFrmBloco03"},
                    CaptionCase{"Observations", "Bloco Observações", "TFrmBlocoOBS"},
                    CaptionCase{"Block01IsNoBlock", "BLOCO 01 - IDENTIFICAÇÃO", "TFrmAdvertencias"},
                    CaptionCase{"Block25IsNoBlock", "BLOCO 25", "TFrmAdvertencias"},
                    CaptionCase{"OneDigitIsNoBlock", "BLOCO 5", "TFrmAdvertencias"},
                    CaptionCase{"Heading", "RECURSOS HUMANOS", "TFrmAdvertencias"},
                    CaptionCase{"Empty", "", "TFrmAdvertencias"}),
    [](const testing::TestParamInfo<CaptionCase>& i) { return std::string(i.param.caseName); });

// ---- Error lines -------------------------------------------------------------

struct LineCase {
    const char* caseName;
    const char* type;
    const char* line;
    const char* shape;     // "" when none
    bool withObservations; // the simplified tree's node 18 instead
    // True when the block number cannot be read from the line, because it is not numeric or the
    // line ends too soon. This differs from a readable number that leads nowhere, such as block
    // 25.
    bool invalid = false;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.caseName; }

class ErrorLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ErrorLineTest, LeadsToItsForm)
{
    const LineCase& c = GetParam();
    const ErrorTarget d = targetOfLine(c.line, c.type);
    // An absent form is turned into an empty text so that it can be compared with the table's "".
    EXPECT_EQ(d.form.value_or(""), c.shape);
    EXPECT_EQ(d.selectObservations, c.withObservations);
    EXPECT_EQ(d.invalidConversion, c.invalid);
}

// The same number leads to different places by form type. For "Bloco09UN", H and D open the units
// form, while S has no block 09 and selects the observations instead. In H and D a block that is
// not offered gives neither a form nor a selection. Plain "Bloco09" in H also leads nowhere, since
// the tag is what chooses between the two halves.
INSTANTIATE_TEST_SUITE_P(
    Lines, ErrorLineTest,
    testing::Values(LineCase{"H09UNUnits", "H", "Bloco09UN Erro: 309 - Informar serviços de Hemodiálise.",
                             "TFrmBloco09Unid", false},
                    LineCase{"H09INInPatient", "H", "Bloco09IN Erro: 401 - x", "TFrmBloco09Inter", false},
                    LineCase{"H09LowerCaseTag", "H", "Bloco09in Erro: 401 - x", "TFrmBloco09Inter", false},
                    LineCase{"H09OtherTagNothing", "H", "Bloco09 Erro: 401 - x", "", false},
                    LineCase{"D09INNothing", "D", "Bloco09IN Erro: 401 - x", "", false},
                    LineCase{"D09UNUnits", "D", "Bloco09UN Erro: 301 - x", "TFrmBloco09Unid", false},
                    LineCase{"D05Nothing", "D", "Bloco05 Erro: 302 - x", "", false},
                    LineCase{"D12", "D", "Bloco12 Erro: 001 - x", "TFrmBloco12", false},
                    LineCase{"H07", "H", "Bloco07 Erro: 001 - x", "TFrmBloco07", false},
                    LineCase{"S05", "S", "Bloco05 Erro: 302 - x", "TFrmBloco05", false},
                    LineCase{"S11", "S", "Bloco11 Erro: 001 - x", "TFrmBloco11", false},
                    LineCase{"S13", "S", "Bloco13 Erro: 001 - x", "TFrmBloco13", false},
                    LineCase{"S07SelectsObservations", "S", "Bloco07 Erro: 001 - x", "", true},
                    LineCase{"S09SelectsObservations", "S", "Bloco09UN Erro: 001 - x", "", true},
                    LineCase{"S01SelectsObservations", "S", "Bloco01 Erro: 001 - x", "", true},
                    LineCase{"H25Nothing", "H", "Bloco25 Erro: 001 - x", "", false},
                    LineCase{"H00Nothing", "H", "Bloco00 Erro: 001 - x", "", false},
                    LineCase{"ExitMarkerNothing", "E", "Bloco05 Erro: 001 - x", "", false},
                    LineCase{"NotANumber", "H", "BlocoXX Erro: 001 - x", "", false, true},
                    LineCase{"TooShort", "H", "Bloc", "", false, true}),
    [](const testing::TestParamInfo<LineCase>& i) { return std::string(i.param.caseName); });

// ---- Adjustments -----------------------------------------------------------------

QApplication& application()
{
    // QApplication keeps a reference to argc and goes on using argv, so both must live as long as
    // it does; locals without static would dangle after the first call.
    static int argc = 1;
    static char name[] = "tree_rules_test";
    static char* argv[] = {name, nullptr};
    // Built on the first call and shared by the later ones, since a process may hold only one
    // application object. It is not deleted, so it outlasts the test cases.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

struct AdjustmentCase {
    const char* shape;
    const char* type;
    // Exact number of disabled names expected, which catches a name added or lost that the two
    // samples below do not mention.
    size_t disabled;
    std::vector<std::string> some;    // names that must be among them
    std::vector<std::string> outside; // names that must not
};
void PrintTo(const AdjustmentCase& c, std::ostream* os) { *os << c.shape << '_' << c.type; }

class AdjustmentTest : public testing::TestWithParam<AdjustmentCase> {};

TEST_P(AdjustmentTest, EveryNamedItemIsAControlOfTheForm)
{
    // Must come before the form is made: Qt aborts when a widget is created without an application
    // object.
    application();
    const AdjustmentCase& c = GetParam();
    const BlockAdjustment a = blockAdjustment(c.shape, c.type);
    EXPECT_EQ(a.disabled.size(), c.disabled);
    const std::set<std::string> names(a.disabled.begin(), a.disabled.end());
    // The set drops repeats, so equal sizes prove that each name is listed once.
    EXPECT_EQ(names.size(), a.disabled.size()) << "repeated names";
    for (const std::string& n : c.some)
        EXPECT_TRUE(names.count(n)) << n;
    for (const std::string& n : c.outside)
        EXPECT_FALSE(names.count(n)) << n;

    // The form is built on the context, and the context on the data module and the prompter.
    // Declared in this order, they are destroyed in reverse, the form first.
    test::ScriptedPrompter prompter;
    store::TDataModuleORV data(prompter);
    ui::Context context(data, prompter);
    std::unique_ptr<entry::TFrmBloco> form(entry::makeBlockForm(QString::fromLatin1(c.shape), context));
    ASSERT_TRUE(form);
    std::set<std::string> fieldNames;
    // The search goes through nested panels as well as direct children. Widgets that are not data
    // controls fail the cast and are skipped.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (auto* ctl = dynamic_cast<ui::TDBControl*>(w))
            fieldNames.insert(ctl->dataField().toUpper().toStdString());
    // Catches a misspelt or outdated name in the adjustment table. Field names were put in upper
    // case above, so the table must hold its names in upper case too.
    for (const std::string& n : a.disabled)
        EXPECT_TRUE(fieldNames.count(n)) << c.shape << " has no control bound to " << n;
}

// The samples are mostly names at the edges of a run and just outside it. For block 14 in S, V1446
// to V1470 makes 25 names, the count expected, and V1445 must stay enabled. The two rows with 0
// cover combinations that disable nothing.
INSTANTIATE_TEST_SUITE_P(
    Adjustments, AdjustmentTest,
    testing::Values(
        AdjustmentCase{"TFrmBloco03",
                       "S",
                       16,
                       {"V033", "V0318", "V0319", "V030805", "V030809", "V030823"},
                       {"V030806", "V030815"}},
        AdjustmentCase{"TFrmBloco03", "D", 20, {"V033", "V030816", "V031304", "V031505"}, {"V030815", "V030801"}},
        AdjustmentCase{"TFrmBloco06",
                       "S",
                       42,
                       {"V060102", "V060109", "V060424", "V060433", "V060436"},
                       {"V060101", "V060107", "V060425"}},
        AdjustmentCase{"TFrmBloco09Unid", "D", 4, {"V090102", "V090105"}, {"V090101", "V090106"}},
        AdjustmentCase{"TFrmBloco13",
                       "S",
                       108,
                       {"V13001", "V13006", "V13133", "V13138", "V13103", "V13108"},
                       {"V13025", "V13031", "V13109"}},
        AdjustmentCase{"TFrmBloco13", "D", 54, {"V13019", "V13024", "V13139", "V13144"}, {"V13001", "V13018"}},
        AdjustmentCase{"TFrmBloco14", "S", 25, {"V1446", "V1470"}, {"V1445"}},
        AdjustmentCase{"TFrmBloco14", "D", 25, {"V1406", "V1410", "V1436", "V1445"}, {"V1411", "V1446"}},
        AdjustmentCase{"TFrmBloco15", "D", 12, {"V1501", "V1506", "V1510", "V1515"}, {"V1507", "V1509"}},
        AdjustmentCase{"TFrmBloco18", "S", 2, {"V1801", "V1803"}, {"V1802"}},
        AdjustmentCase{"TFrmBloco22", "D", 11, {"V2201", "V2202", "V2205", "V2213"}, {"V2203", "V2204"}},
        AdjustmentCase{"TFrmBloco24", "S", 32, {"V2401", "V2421", "V2427", "V2437"}, {"V2422A", "V2426B"}},
        AdjustmentCase{"TFrmBloco24", "D", 4, {"V2411", "V2412", "V2429", "V2430"}, {"V2413"}},
        AdjustmentCase{"TFrmBloco13", "H", 0, {}, {}}, AdjustmentCase{"TFrmBloco05", "S", 0, {}, {}}),
    [](const testing::TestParamInfo<AdjustmentCase>& i) {
        // Drops "TFrm" and adds the type, so TFrmBloco03 with S is named Bloco03_S. GoogleTest
        // needs these names to be unique, so a form and type pair can appear only once.
        return std::string(i.param.shape).substr(4) + "_" + i.param.type;
    });

TEST(AdjustmentFlags, OnlyTheirBlockAndFormType)
{
    // V033 is disabled in both S and D, but only S also asks for its fixed answer to be stored.
    // Disabling the field does not imply the flag.
    EXPECT_TRUE(blockAdjustment("TFrmBloco03", "S").storeV033No);
    EXPECT_FALSE(blockAdjustment("TFrmBloco03", "D").storeV033No);
    EXPECT_FALSE(blockAdjustment("TFrmBloco03", "H").storeV033No);
    EXPECT_TRUE(blockAdjustment("TFrmBloco11", "S").hideBlock11Panels);
    EXPECT_FALSE(blockAdjustment("TFrmBloco11", "H").hideBlock11Panels);
    EXPECT_FALSE(blockAdjustment("TFrmBloco05", "S").hideBlock11Panels);
}

TEST(AdjustmentFlags, TheCatalogueFlagsExactlyTheBlocksThatHaveAdjustments)
{
    // A block with adjustments that the catalogue does not flag would open
    // unadjusted; a flagged block without any is a stale entry.
    for (const catalogue::Form& f : catalogue::forms()) {
        // Gathered over the three form types, because the catalogue has one flag per form: an
        // adjustment in a single type is enough to require it.
        bool any = false;
        for (const char* type : {"H", "D", "S"}) {
            const BlockAdjustment a = blockAdjustment(f.className, type);
            any = any || !a.disabled.empty() || a.storeV033No || a.hideBlock11Panels;
        }
        // Equality checks both directions, so adding the first adjustment to a block, or removing
        // its last one, means changing the catalogue as well.
        EXPECT_EQ(f.handling.adjusted, any) << f.className;
    }
}

// ---- Routing by the catalogue ------------------------------------------------

TEST(Routing, AnErrorLineOpensTheBlockOnlyWhereTheCatalogueOffersIt)
{
    for (const catalogue::Form& f : catalogue::forms()) {
        // The observations are not reached by a form name from an error line but through
        // selectObservations, so the expectations below do not fit them.
        if (f.block == catalogue::kObservations)
            continue;
        // Puts the line together as the error list shows it; block 09 with the tag UN gives
        // "Bloco09UN Erro: 001 - x".
        const std::string line = "Bloco" + f.block + f.handling.errorTag + " Erro: 001 - x";
        for (const char* type : {"H", "D", "S"}) {
            const ErrorTarget d = targetOfLine(line, type);
            if (catalogue::offers(f, type)) {
                EXPECT_EQ(d.form.value_or(""), f.className) << line << " " << type;
                EXPECT_FALSE(d.selectObservations) << line << " " << type;
            } else {
                EXPECT_NE(d.form.value_or(""), f.className) << line << " " << type;
                // A block that is not offered falls back to the observations in S alone. Block 07
                // sets the flag there, while block 05 in D leaves it clear.
                EXPECT_EQ(d.selectObservations, std::string(type) == "S") << line << " " << type;
            }
        }
    }
}

TEST(Routing, EveryFormOpensFromTheCaptionOfItsTreeNode)
{
    for (const char* type : {"H", "D", "S"}) {
        const TreeFile file = loadTreeFile(std::string(ORV_SHARE_DIR) + "/" + treeFileName(type));
        ASSERT_FALSE(file.error) << *file.error;
        std::vector<std::string> openOnes;
        for (const TreeNode& n : file.nodes)
            if (std::string cls = captionShape(n.caption); cls != "TFrmAdvertencias")
                openOnes.push_back(cls);
        std::vector<std::string> offered;
        for (const catalogue::Form& f : catalogue::forms())
            if (catalogue::offers(f, type))
                offered.push_back(f.className);
        // Sorted because the tree and the catalogue need not share an order. Repeats survive
        // sorting, so two nodes opening the same form would still fail against a single catalogue
        // entry.
        std::sort(openOnes.begin(), openOnes.end());
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(openOnes, offered) << type;
    }
}

} // namespace
} // namespace orv::app
