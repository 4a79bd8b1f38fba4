// A process killed at any moment of a post leaves every table openable,
// holding a value that was posted.
#include "paradox/table.h"
#include "paradox/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace paradox;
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
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Table t;
            if (!t.open(dir.path, "T_0511"))
                _exit(3);
            for (long long i = last + 1;; ++i) {
                if (!t.edit() || !t.setInteger("V0502", i) ||
                    !t.setString("OBS", "memo " + std::to_string(i) + " " + std::string(5000 + i % 3 * 4096, 'm')) ||
                    !t.post())
                    _exit(4);
            }
        }
        usleep(std::uniform_int_distribution<int>(200, 20000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own: " << WEXITSTATUS(status);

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
        EXPECT_EQ(e.path().extension(), e.path().extension() == ".orvtmp" ? ".none" : e.path().extension())
            << e.path();
}
