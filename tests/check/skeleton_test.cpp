// The skeleton every rule set shares and the run as the main window and
// the wizard start it: the gate on V031, progress steps, groups, the sorted
// list with repeated texts, the printable copy, the choice of sets.
#include "check/engine.h"
#include "check/memory_reader.h"
#include "check/printable_copy.h"
#include "check/run.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv::check {
namespace {

namespace fs = std::filesystem;

// A fresh folder of this test's own.
fs::path tempFolder() { return paradox_test::makeTempDir(); }

// Three rules in an order that differs from the texts' order, two of them
// adding the same text, and a group over rules 4 and 5.
const RuleSet& sampleSet()
{
    // Static, so the reference handed out stays valid for the whole test run. The 0 at the end of
    // rule 4 gives it no progress step of its own: a run with the group open counts 1+1+1+0+1 = 4,
    // and one with the group skipped counts 3.
    static const RuleSet set{"CriticaTeste",
                             {
                                 {1, "Bloco05 Erro: 302 - b", "V0502 = ''"},
                                 {2, "Bloco03 Erro: 301 - a", "V0503 = ''"},
                                 {3, "Bloco05 Erro: 302 - b", "V0504 = ''"},
                                 {4, "Bloco13 Erro: 326A - c", "V0505 = ''", 0},
                                 {5, "Bloco14 Erro: 327A - d", "V0506 = ''"},
                             },
                             {{"V0507 = 'T'", 4, 5}},
                             {}};
    return set;
}

// The hook captures this, so a Counter must outlive the run that uses it; the tests keep it as a
// local declared before the call.
struct Counter {
    int steps = 0;
    RunHooks hooks(const std::string& folder = {})
    {
        return {[this] { ++steps; }, folder};
    }
};

// The fields of rules 1 to 3 are blank and would break them, so the empty list shows that the gate
// comes first. A gated run also leaves the earlier printable copy as it was, unlike a clean run,
// which empties it. Since passed is true in both cases, gated is what tells them apart.
TEST(Skeleton, ConditionOfOperationThreeOrFourStopsAtOnce)
{
    for (const char* v031 : {"3", "4"}) {
        const fs::path dir = tempFolder();
        ASSERT_TRUE(writePrintableCopy(dir.string(), {"mensagem anterior"}));
        MemoryReader r;
        r.set("V031", v031);
        ErrorList list;
        Counter c;
        const SetResult result = runRuleSet(sampleSet(), r, list, c.hooks(dir.string()));
        EXPECT_TRUE(result.passed) << v031;
        EXPECT_TRUE(result.gated) << v031;
        EXPECT_TRUE(list.empty()) << v031;
        EXPECT_EQ(c.steps, 0) << v031;
        std::vector<std::string> copy;
        ASSERT_TRUE(readPrintableCopy(dir.string(), copy));
        EXPECT_EQ(copy, std::vector<std::string>{"mensagem anterior"}) << v031;
    }
}

TEST(Skeleton, EveryBrokenRuleAddsItsTextSortedWithRepeatsKept)
{
    const fs::path dir = tempFolder();
    MemoryReader r;
    // V0507 = 'T' opens the group, and the fields of all five rules are left blank, so each rule
    // breaks. Rule order would give b, a, b, c, d; the list must show a, b, b, c, d.
    r.set("V031", "1").set("V0507", "T");
    ErrorList list;
    Counter c;
    const SetResult result = runRuleSet(sampleSet(), r, list, c.hooks(dir.string()));
    EXPECT_FALSE(result.passed);
    EXPECT_FALSE(result.gated);
    EXPECT_TRUE(result.status);
    const std::vector<std::string> expected{"Bloco03 Erro: 301 - a", "Bloco05 Erro: 302 - b", "Bloco05 Erro: 302 - b",
                                            "Bloco13 Erro: 326A - c", "Bloco14 Erro: 327A - d"};
    EXPECT_EQ(list.items(), expected);
    EXPECT_EQ(c.steps, 4); // rule 4 shares rule 5's step
    std::vector<std::string> copy;
    ASSERT_TRUE(readPrintableCopy(dir.string(), copy));
    EXPECT_EQ(copy, expected);
}

TEST(Skeleton, AGroupWhoseConditionFailsIsSkippedWithoutSteps)
{
    MemoryReader r;
    // V0505 and V0506 stay blank, so rules 4 and 5 would add their texts if they ran. The empty
    // list therefore proves that the group was skipped, not that its rules were satisfied.
    r.set("V0502", "1").set("V0503", "1").set("V0504", "1").set("V0507", "F");
    ErrorList list;
    Counter c;
    EXPECT_TRUE(runRuleSet(sampleSet(), r, list, c.hooks()).passed);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(c.steps, 3);
}

// Only 3 and 4 close the gate. The three steps show that the rules ran with V031 blank; the group
// adds none, because a blank V0507 is not 'T'.
TEST(Skeleton, BlankConditionOfOperationPassesTheGate)
{
    MemoryReader r;
    r.set("V0502", "1").set("V0503", "1").set("V0504", "1");
    ErrorList list;
    Counter c;
    const SetResult result = runRuleSet(sampleSet(), r, list, c.hooks());
    EXPECT_FALSE(result.gated);
    EXPECT_EQ(c.steps, 3);
}

// A run without errors must still write its empty list, or the error list window would go on
// showing the messages of the run before.
TEST(Skeleton, ACleanRunEmptiesThePrintableCopy)
{
    const fs::path dir = tempFolder();
    ASSERT_TRUE(writePrintableCopy(dir.string(), {"mensagem anterior"}));
    MemoryReader r;
    r.set("V0502", "1").set("V0503", "1").set("V0504", "1");
    ErrorList list;
    Counter c;
    EXPECT_TRUE(runRuleSet(sampleSet(), r, list, c.hooks(dir.string())).passed);
    std::vector<std::string> copy{"x"};
    ASSERT_TRUE(readPrintableCopy(dir.string(), copy));
    EXPECT_TRUE(copy.empty());
}

// The two texts with 358 differ first right after the number: a space is byte 0x20 and the en dash
// starts with 0xE2, so the space sorts first. That holds only while bytes compare as unsigned; as
// a signed char 0xE2 would be negative and come out on top.
TEST(ErrorList, SortsByteWiseAndKeepsDuplicates)
{
    ErrorList list;
    for (const char* m : {"Bloco09UN Erro: 309 - x", "Bloco05 Erro: 302 - y", "Bloco09IN Erro: 205 - z",
                          "Bloco05 Erro: 302 - y", "Bloco03 Erro: 358– v", "Bloco03 Erro: 358 - w"})
        list.add(m);
    const std::vector<std::string> expected{"Bloco03 Erro: 358 - w",   "Bloco03 Erro: 358– v",
                                            "Bloco05 Erro: 302 - y",   "Bloco05 Erro: 302 - y",
                                            "Bloco09IN Erro: 205 - z", "Bloco09UN Erro: 309 - x"};
    EXPECT_EQ(list.items(), expected);
}

// Each set fires when its field is blank: S on V0502, H1 on V0503, H2 on V0504.
const RuleSet testS{"CriticaS", {{1, "Bloco05 Erro: S", "V0502 = ''"}}, {}, {}};
// Tests the same field as testS but adds another text, so a run that picks the wrong one of the
// two is seen in the list.
const RuleSet testD{"CriticaD", {{1, "Bloco05 Erro: D", "V0502 = ''"}}, {}, {}};
const RuleSet testH1{"CriticaH1", {{1, "Bloco05 Erro: H1", "V0503 = ''"}}, {}, {}};
const RuleSet testH2{"CriticaH2", {{1, "Bloco05 Erro: H2", "V0504 = ''"}}, {}, {}};

// A half that fails has its field left blank. The field shows counts the calls of showList and
// steps the rules that ran, which together reveal whether the second half was started.
struct RunCase {
    const char* type;
    Origin origin;
    bool h1Fails;
    bool h2Fails;
    std::vector<std::string> expected;
    int shows;
    int steps;
};

// For type H the main window runs both halves whatever the first one finds and shows the list
// after each half that fails: 2 shows and 2 steps when both do. The wizard stops at a failing
// first half, so H2 is not run and the counts are 1 and 1; when H1 passes, it goes on to H2. A
// blank form type is handled like H.
TEST(Run, ChoosesTheRuleSetsByFormTypeAndOrigin)
{
    const RunCase cases[] = {
        {"S", Origin::MainWindow, false, false, {"Bloco05 Erro: S"}, 1, 1},
        {"D", Origin::Wizard, false, false, {"Bloco05 Erro: D"}, 1, 1},
        {"H", Origin::MainWindow, true, true, {"Bloco05 Erro: H1", "Bloco05 Erro: H2"}, 2, 2},
        {"H", Origin::MainWindow, false, true, {"Bloco05 Erro: H2"}, 1, 2},
        {"H", Origin::MainWindow, true, false, {"Bloco05 Erro: H1"}, 1, 2},
        {"H", Origin::Wizard, true, true, {"Bloco05 Erro: H1"}, 1, 1},
        {"H", Origin::Wizard, false, true, {"Bloco05 Erro: H2"}, 1, 2},
        {"H", Origin::Wizard, false, false, {}, 0, 2},
        {"", Origin::MainWindow, true, true, {"Bloco05 Erro: H1", "Bloco05 Erro: H2"}, 2, 2},
    };
    for (const auto& c : cases) {
        MemoryReader r;
        // V0502 is blank in every case, so the S and D sets always report one message; only the
        // hospital halves vary with the flags.
        r.set("V0502", "").set("V0503", c.h1Fails ? "" : "1").set("V0504", c.h2Fails ? "" : "1");
        ErrorList list;
        // This entry must be gone afterwards: runCheck starts from an empty list, whereas
        // runRuleSet adds to what the list already holds.
        list.add("de uma execução anterior");
        int shows = 0, steps = 0;
        RunOptions options;
        options.origin = c.origin;
        options.step = [&] { ++steps; };
        options.showList = [&] { ++shows; };
        options.sets = {&testS, &testD, &testH1, &testH2};
        const RunResult result = runCheck(c.type, r, list, options);
        EXPECT_EQ(list.items(), c.expected) << c.type << " " << static_cast<int>(c.origin);
        EXPECT_EQ(result.clean, c.expected.empty()) << c.type;
        EXPECT_EQ(shows, c.shows) << c.type << " " << static_cast<int>(c.origin);
        EXPECT_EQ(steps, c.steps) << c.type << " " << static_cast<int>(c.origin);
        EXPECT_TRUE(result.status);
    }
}

// Each half writes the copy, and writing replaces the whole file. The second write must therefore
// carry the messages of H1 as well, or they would be lost from the file.
TEST(Run, ThePrintableCopyHoldsBothHospitalHalves)
{
    const fs::path dir = tempFolder();
    MemoryReader r;
    ErrorList list;
    RunOptions options;
    options.copyFolder = dir.string();
    options.sets = {&testS, &testD, &testH1, &testH2};
    EXPECT_FALSE(runCheck("H", r, list, options).clean);
    std::vector<std::string> copy;
    ASSERT_TRUE(readPrintableCopy(dir.string(), copy));
    EXPECT_EQ(copy, (std::vector<std::string>{"Bloco05 Erro: H1", "Bloco05 Erro: H2"}));
}

} // namespace
// Failing to write the copy does not count as a failed run: status stays good and the second half
// still runs. The cause is reported in copyStatus, and result.copy holds the messages that could
// not be saved, so that the caller still has them.
TEST(Run, ACopyThatCannotBeWrittenCostsNeitherTheListNorTheSecondHalf)
{
    struct Case {
        std::string folder;
        std::string cause;
    };
    const fs::path dir = tempFolder();
    // A plain file given as the folder fails for another reason than a missing one, and the
    // message must name the right cause in each case.
    const fs::path plainFile = dir / "arquivo";
    std::ofstream(plainFile) << "x";
    const Case cases[] = {
        {(dir / "nao-existe").string(), "arquivo ou pasta inexistente"},
        {plainFile.string(), "parte do caminho não é uma pasta"},
    };
    for (const Case& c : cases) {
        MemoryReader r;
        ErrorList list;
        int shows = 0;
        RunOptions options;
        options.copyFolder = c.folder;
        options.showList = [&] { ++shows; };
        options.sets = {&testS, &testD, &testH1, &testH2};
        const RunResult result = runCheck("H", r, list, options);
        const std::vector<std::string> both{"Bloco05 Erro: H1", "Bloco05 Erro: H2"};
        EXPECT_EQ(list.items(), both) << c.folder;
        EXPECT_EQ(result.copy, both) << c.folder;
        EXPECT_EQ(shows, 2) << c.folder;
        EXPECT_FALSE(result.clean);
        EXPECT_TRUE(result.status) << result.status.message();
        EXPECT_NE(result.copyStatus.message().find("LISTAGEM.CDS"), std::string::npos) << result.copyStatus.message();
        EXPECT_NE(result.copyStatus.message().find(c.cause), std::string::npos) << result.copyStatus.message();
    }
}

TEST(Run, EachMessageKnowsTheRuleAndTheFieldsBehindIt)
{
    // With a reader that holds nothing, V0502 is blank and the blank fields of the range differ
    // from 'T', so both rules fire. The rule numbers run against the order of the texts, so a
    // source that did not move with its message during sorting would be caught.
    const RuleSet set{"CriticaTeste",
                      {{7, "Bloco05 Erro: 302 - b", "V0502 = '' and any[V0503..V0505] <> 'T'"},
                       {8, "Bloco03 Erro: 301 - a", "T_0104.V031 = ''"}},
                      {},
                      {}};
    MemoryReader r;
    ErrorList list;
    // Added without a rule and still present after the run. It sorts last because a lower-case 's'
    // has a higher byte value than 'B'.
    list.add("sem regra");
    runRuleSet(set, r, list);
    ASSERT_EQ(list.size(), 3u);
    // Sorted by text; each line still carries its own rule.
    EXPECT_EQ(list.items()[0], "Bloco03 Erro: 301 - a");
    EXPECT_EQ(list.source(0).rule, 8);
    // The pointer is null for a message without a rule, so it is checked before the fields are
    // read.
    ASSERT_NE(list.source(0).fields, nullptr);
    ASSERT_EQ(list.source(0).fields->size(), 1u);
    // The table prefix is not part of the field name: T_0104.V031 is recorded with the field V031.
    EXPECT_EQ(list.source(0).fields->front().field, "V031");
    EXPECT_EQ(list.source(1).set, "CriticaTeste");
    EXPECT_EQ(list.source(1).rule, 7);
    std::vector<std::string> names;
    // The range in the condition arrives as single fields, in the order the condition names them:
    // V0502 first, then V0503, V0504 and V0505.
    for (const FieldRef& f : *list.source(1).fields)
        names.push_back(f.field);
    EXPECT_EQ(names, (std::vector<std::string>{"V0502", "V0503", "V0504", "V0505"}));
    EXPECT_EQ(list.source(2).fields, nullptr); // added by hand, no rule behind it
}

} // namespace orv::check
