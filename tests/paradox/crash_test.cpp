// A process killed at any moment of a post leaves every table openable,
// holding a value that was posted.
#include "paradox/table.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

using namespace orv::paradox;
using orv::test::KilledWorker;
using paradox_test::TempDir;

TEST(CrashDuringPost, EveryKillLeavesAPostedValue)
{
    TempDir dir;
    TableDef def;
    def.name = "T_0511";
    def.fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V0502", FieldType::Number, 8}, {"OBS", FieldType::Memo, 8}};
    def.secondaryIndex = {"V0502"};
    ASSERT_TRUE(Table::create(dir.path, def));
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_0511"));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("NUMCAD", "1"));
        ASSERT_TRUE(t.setInteger("V0502", 0));
        ASSERT_TRUE(t.setString("OBS", "memo 0 " + std::string(5000, 'm')));
        ASSERT_TRUE(t.post());
    }
    std::mt19937 rng(12345);
    long long last = 0;
    for (int round = 0; round < 60; ++round) {
        KilledWorker writer([&](const std::function<void()>& ready) {
            Table t;
            if (!t.open(dir.path, "T_0511"))
                return 3;
            for (long long i = last + 1;; ++i) {
                if (!t.edit() || !t.setInteger("V0502", i) ||
                    !t.setString("OBS", "memo " + std::to_string(i) + " " + std::string(5000 + i % 3 * 4096, 'm')) ||
                    !t.post())
                    return 4;
                ready(); // one post is on disk
            }
        });
        ASSERT_TRUE(writer.started());
        const bool ready = writer.waitReady();
        if (ready)
            orv::test::randomPause(rng, 20000);
        ASSERT_TRUE(writer.killNow()) << "the writer ended on its own: " << writer.exitStatus();
        ASSERT_TRUE(ready) << "the writer stopped before its first post";

        Table t;
        const Status s = t.open(dir.path, "T_0511");
        ASSERT_TRUE(s) << "round " << round << ": " << s.message();
        ASSERT_EQ(t.recordCount(), 1);
        const long long v = t.asInteger("V0502");
        EXPECT_GE(v, last) << "round " << round;
        EXPECT_EQ(t.asString("OBS").rfind("memo " + std::to_string(v) + " ", 0), 0u) << "round " << round;
        last = v;
    }
    EXPECT_GT(last, 0) << "the writer never completed a post";
    // Stale temporaries of the killed writers are gone after the last open.
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_TRUE(e.path().extension() != ".orvtmp" && e.path().extension() != ".orvcommit") << e.path();
}

// Several tables posted one after another, as the program posts all its
// tables: after a kill every table opens, and each holds the value of the
// last round or of the round before, in posting order.
TEST(CrashDuringPost, EveryTableOfAPostingRoundHoldsAPostedValue)
{
    TempDir dir;
    std::vector<TableDef> defs(4);
    defs[0].name = "T_CAD";
    defs[0].fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V", FieldType::Number, 8}, {"V021", FieldType::Alpha, 60}};
    defs[0].secondaryIndex = {"V", "V021"};
    defs[1].name = "T_OBS";
    defs[1].fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V", FieldType::Number, 8}, {"OBS", FieldType::Memo, 10}};
    defs[2].name = "T_0511";
    defs[2].fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V", FieldType::Number, 8}};
    for (int i = 0; i < 250; ++i)
        defs[2].fields.push_back({"V05" + std::to_string(1000 + i), FieldType::Number, 8});
    defs[3].name = "T_2124";
    defs[3].fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V", FieldType::Number, 8}};
    for (const auto& def : defs) {
        ASSERT_TRUE(Table::create(dir.path, def));
        Table t;
        ASSERT_TRUE(t.open(dir.path, def.name));
        ASSERT_TRUE(t.append());
        ASSERT_TRUE(t.setString("NUMCAD", "1"));
        ASSERT_TRUE(t.setInteger("V", 0));
        ASSERT_TRUE(t.post());
    }
    std::mt19937 rng(2005);
    std::vector<long long> last(defs.size(), 0);
    for (int round = 0; round < 40; ++round) {
        const long long start = *std::max_element(last.begin(), last.end()) + 1;
        // The writer says through the pipe when its first round is on disk,
        // so that every kill falls after at least one whole round.
        KilledWorker writer([&](const std::function<void()>& ready) {
            std::vector<Table> tables(defs.size());
            for (size_t k = 0; k < defs.size(); ++k)
                if (!tables[k].open(dir.path, defs[k].name))
                    return 3;
            for (long long i = start;; ++i) {
                for (size_t k = 0; k < defs.size(); ++k) {
                    Table& t = tables[k];
                    if (!t.edit() || !t.setInteger("V", i))
                        return 4;
                    if (k == 1 && !t.setString("OBS", std::to_string(i) + std::string(6000, 'o')))
                        return 5;
                    if (k == 2 && !t.setInteger("V051100", i))
                        return 6;
                    if (!t.post())
                        return 7;
                }
                ready(); // one whole round is on disk
            }
        });
        ASSERT_TRUE(writer.started());
        const bool ready = writer.waitReady();
        if (ready)
            orv::test::randomPause(rng, 20000);
        ASSERT_TRUE(writer.killNow()) << "the writer ended on its own: " << writer.exitStatus();
        ASSERT_TRUE(ready) << "the writer stopped before its first round";

        std::vector<long long> now;
        for (size_t k = 0; k < defs.size(); ++k) {
            Table t;
            const Status s = t.open(dir.path, defs[k].name);
            ASSERT_TRUE(s) << "round " << round << ": " << s.message();
            ASSERT_EQ(t.recordCount(), 1);
            now.push_back(t.asInteger("V"));
            EXPECT_GE(now[k], last[k]) << defs[k].name << " round " << round;
            if (k == 1 && now[k] > 0) {
                EXPECT_EQ(t.asString("OBS"), std::to_string(now[k]) + std::string(6000, 'o')) << "round " << round;
            }
            if (k == 2 && now[k] > 0) {
                EXPECT_EQ(t.asInteger("V051100"), now[k]) << "round " << round;
            }
        }
        // Posted in order: the tables holding the first table's value i form a
        // prefix; the others hold i - 1, or their value before this writer
        // when i is its first round.
        const long long i = now[0];
        bool prefix = true;
        for (size_t k = 0; k < now.size(); ++k) {
            const long long behind = i - 1 >= start ? i - 1 : last[k];
            if (i == last[0]) {
                EXPECT_EQ(now[k], last[k]) << defs[k].name << " round " << round;
            } else if (now[k] == i) {
                EXPECT_TRUE(prefix) << defs[k].name << " round " << round;
            } else {
                prefix = false;
                EXPECT_EQ(now[k], behind) << defs[k].name << " round " << round;
            }
        }
        last = now;
    }
    EXPECT_GT(last.back(), 0) << "the writer never completed a round";
}
