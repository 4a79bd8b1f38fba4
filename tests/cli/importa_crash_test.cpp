// A writer killed at any moment of `orv importa` leaves the old
// questionnaire or the new one, never a mix of tables; every index agrees
// with its data (the engine has nothing to rebuild), and pxlib, an
// independent reader of the format, reads every table and its primary index.
#include "paradox/commit.h"
#include "store/data_module.h"
#include "store/schema.h"
#include "testing/cli_run.h"
#include "testing/scripted_prompter.h"
#include "testing/store_fixture.h"

#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using orv::test::InstalledDir;
using orv::test::orvRun;
using orv::test::readBytes;
using orv::test::writeBytes;

std::string numcad(long long i)
{
    std::string n = std::to_string(i);
    return "Q" + std::string(9 - n.size(), '0') + n;
}

// Every table gets the questionnaire's number; T_CAD and T_OBS more, so that
// the secondary index and the memo file change on every import too.
std::string document(long long i)
{
    std::string doc = "{";
    for (const auto& s : orv::store::schema()) {
        doc += doc.size() > 1 ? "," : "";
        doc += "\"" + std::string(s.name) + "\": {\"NUMCAD\": \"" + numcad(i) + "\"";
        if (s.id == orv::store::TableId::Cad)
            doc += ", \"V012\": \"" + std::to_string(i % 10) + "\"";
        if (s.id == orv::store::TableId::Obs)
            doc += ", \"OBS\": \"" + std::to_string(i) + std::string(5000 + 4096 * (i % 3), 'o') + "\"";
        doc += "}";
    }
    return doc + "}";
}

std::vector<std::string> errors;
void collect(pxdoc_t*, int, const char* message, void*) { errors.emplace_back(message ? message : "?"); }

// pxlib opens what it reads for writing: it gets copies. Names are matched
// without regard to case, as the engine does.
std::string copyOf(const std::string& dir, const std::string& name)
{
    std::string found = name;
    for (const auto& e : fs::directory_iterator(dir))
        if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0)
            found = e.path().filename().string();
    const std::string copy = dir + "/../px-" + name;
    writeBytes(copy, readBytes(dir + "/" + found));
    return copy;
}

// pxlib's view of one table: its one record's NUMCAD, read with the
// table's primary index added (pxlib checks that the index accounts for the
// records of the data file). "" when anything fails.
std::string pxlibNumcad(const std::string& dir, const std::string& table)
{
    errors.clear();
    std::string value;
    pxdoc_t* doc = PX_new2(collect, nullptr, nullptr, nullptr);
    pxdoc_t* index = PX_new2(collect, nullptr, nullptr, nullptr);
    const bool opened = PX_open_file(doc, copyOf(dir, table + ".DB").c_str()) == 0 &&
                        PX_open_file(index, copyOf(dir, table + ".PX").c_str()) == 0;
    const bool indexed = opened && PX_read_primary_index(index) == 0 && PX_add_primary_index(doc, index) == 0;
    if (indexed && PX_get_num_records(doc) == 1) {
        std::vector<char> rec(static_cast<size_t>(PX_get_recordsize(doc)));
        char* text = nullptr;
        if (PX_get_record(doc, 0, rec.data()) && PX_get_data_alpha(doc, rec.data(), 10, &text) > 0 && text) {
            value = text;
            doc->free(doc, text);
        }
    }
    PX_close(doc);
    PX_delete(doc);
    return value;
}

int g_stepsLeft = -1;
int g_steps = 0;
int g_commitStep = 0; // the step at which the commit record is in place
void countStep(const char* step)
{
    ++g_steps;
    if (std::string(step) == "registro no lugar")
        g_commitStep = g_steps;
}
void dieAtStep(const char*)
{
    if (--g_stepsLeft == 0)
        _exit(0);
}

// What a killed import must leave: every table openable with nothing to
// rebuild, all holding one questionnaire number, not below `last`; pxlib
// reads each with its primary index; no temporary or record is left. The
// number held comes back.
long long checkQuestionnaire(const std::string& data, long long last, const std::string& when)
{
    std::string held;
    {
        orv::test::ScriptedPrompter p;
        orv::store::TDataModuleORV dm(p);
        const auto st = dm.open(data);
        EXPECT_TRUE(st) << when << ": " << st.message();
        if (!st)
            return last;
        EXPECT_EQ(dm.notices(), "") << when;
        held = dm.tblCad().asString("NUMCAD");
        for (const auto& s : orv::store::schema())
            EXPECT_EQ(dm.table(s.id).asString("NUMCAD"), held) << s.name << " " << when;
        const long long i = std::stoll(held.substr(1));
        EXPECT_GE(i, last) << when;
        EXPECT_EQ(dm.tblCad().asString("V012"), std::to_string(i % 10)) << when;
        EXPECT_EQ(dm.tblOBS().asString("OBS"), std::to_string(i) + std::string(5000 + 4096 * (i % 3), 'o')) << when;
        last = i;
    }
    for (const auto& s : orv::store::schema())
        EXPECT_EQ(pxlibNumcad(data, std::string(s.name)), held)
            << s.name << " " << when << (errors.empty() ? "" : ": " + errors.front());
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        EXPECT_FALSE(name.ends_with(".orvtmp") || name.ends_with(".orvcommit") || name.ends_with(".part"))
            << name << " " << when;
    }
    return last;
}

std::string dataFolder(const InstalledDir& dir)
{
    const std::string data = dir.path + "/dados";
    fs::create_directories(data);
    for (const auto& e : fs::directory_iterator(dir.path))
        if (e.is_regular_file())
            fs::rename(e.path(), data + "/" + e.path().filename().string());
    return data;
}

} // namespace

// The writer ended at each step of one import in turn: after every
// temporary file, the commit record, every rename.
TEST(CrashDuringImport, AnEndAtEveryStepLeavesTheOldOrTheNewQuestionnaire)
{
    InstalledDir dir;
    const std::string data = dataFolder(dir);
    writeBytes(dir.file("doc.json"), document(0));
    ASSERT_EQ(orvRun({"importa", data, dir.file("doc.json")}).status, 0);
    // How many steps one import takes.
    writeBytes(dir.file("doc.json"), document(1));
    orv::paradox::detail::setStepHook(countStep);
    ASSERT_EQ(orvRun({"importa", data, dir.file("doc.json")}).status, 0);
    orv::paradox::detail::setStepHook(nullptr);
    const int steps = g_steps;
    ASSERT_GT(steps, 30) << "every table's files and their renames";

    long long last = 1;
    for (int k = 1; k <= steps; ++k) {
        writeBytes(dir.file("doc.json"), document(last + 1));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            g_stepsLeft = k;
            orv::paradox::detail::setStepHook(dieAtStep);
            orvRun({"importa", data, dir.file("doc.json")});
            _exit(1); // the step was never reached
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "step " << k << " of " << steps;
        const long long now = checkQuestionnaire(data, last, "step " + std::to_string(k));
        // Before the record is in place the old questionnaire stays; from
        // then on the new one is there.
        EXPECT_EQ(now, k < g_commitStep ? last : last + 1) << "step " << k << ", commit at " << g_commitStep;
        last = now;
    }
}

TEST(CrashDuringImport, EveryKillLeavesTheOldOrTheNewQuestionnaire)
{
    InstalledDir dir;
    const std::string data = dataFolder(dir);
    writeBytes(dir.file("doc.json"), document(0));
    ASSERT_EQ(orvRun({"importa", data, dir.file("doc.json")}).status, 0);

    std::mt19937 rng(2026);
    long long last = 0;
    for (int round = 0; round < 25; ++round) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(done[0]);
            for (long long i = last + 1;; ++i) {
                const std::string file = dir.file("doc" + std::to_string(i % 2) + ".json");
                writeBytes(file, document(i));
                if (orvRun({"importa", data, file}).status != 0)
                    _exit(3);
                if (i == last + 1) {
                    (void)!write(done[1], "i", 1); // one whole import is on disk
                    close(done[1]);
                }
            }
        }
        close(done[1]);
        char signal = 0;
        ASSERT_EQ(read(done[0], &signal, 1), 1) << "the writer stopped before its first import";
        close(done[0]);
        usleep(std::uniform_int_distribution<int>(0, 60000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer ended on its own";

        // The engine finishes or discards the interrupted commit; it finds
        // every index agreeing with its data (nothing rebuilt).
        last = checkQuestionnaire(data, last, "round " + std::to_string(round));
    }
    EXPECT_GT(last, 0);
}
