// What open() does with what a crash, a hand or an odd file system left:
// an interrupted commit is finished or discarded, an index that is missing,
// damaged, stale or absurdly large is rebuilt from the data (and said once),
// and a FIFO, a device or a dangling link is refused at once, by name.
#include "paradox/commit.h"
#include "paradox/table.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orv::paradox;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;
using Code = Status::Code;
namespace fs = std::filesystem;

namespace {

TableDef cadDef()
{
    TableDef def;
    def.name = "T_CAD";
    def.fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V012", FieldType::Alpha, 1}, {"OBS", FieldType::Memo, 10}};
    def.secondaryIndex = {"NUMCAD", "V012"};
    return def;
}

void put(const std::string& dir, const std::string& numcad, const std::string& memo)
{
    Table t;
    ASSERT_TRUE(t.open(dir, "T_CAD"));
    ASSERT_TRUE(t.isEmpty() ? t.append() : t.edit());
    ASSERT_TRUE(t.setString("NUMCAD", numcad));
    ASSERT_TRUE(t.setString("V012", numcad.substr(numcad.size() - 1)));
    ASSERT_TRUE(t.setString("OBS", memo));
    ASSERT_TRUE(t.post());
}

std::map<std::string, std::string> tableFiles(const std::string& dir)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = readBytes(e.path().string());
    return out;
}

// A file with the time of writing (header bytes 0x60..0x63) blanked.
std::string withoutTime(std::string bytes)
{
    if (bytes.size() >= 0x64)
        bytes.replace(0x60, 4, 4, '\0');
    return bytes;
}

const char* kFiles[] = {"T_CAD.DB", "T_CAD.PX", "T_CAD.MB", "T_CAD.XG0", "T_CAD.YG0"};

// The files of the table holding the first and the second questionnaire.
struct TwoVersions {
    TempDir dir;
    std::map<std::string, std::string> first, second;
    TwoVersions()
    {
        EXPECT_TRUE(Table::create(dir.path, cadDef()));
        put(dir.path, "0211000001", "primeiro " + std::string(6000, 'a'));
        first = tableFiles(dir.path);
        put(dir.path, "0211000002", "segundo " + std::string(9000, 'b'));
        second = tableFiles(dir.path);
    }
};

std::string numcadIn(const std::string& dir, Status* status = nullptr, std::string* notice = nullptr)
{
    Table t;
    const TableDef def = cadDef();
    const Status s = t.open(dir, "T_CAD", def);
    if (status)
        *status = s;
    if (notice)
        *notice = t.notice();
    return s ? t.asString("NUMCAD") : std::string();
}

unsigned long long availableMemory()
{
    std::ifstream in("/proc/meminfo");
    std::string key, unit;
    unsigned long long kb = 0;
    while (in >> key >> kb >> unit)
        if (key == "MemAvailable:")
            return kb * 1024;
    return 0;
}

} // namespace

// A writer killed after its commit record reached the disk: the next open
// finishes the renames, whatever part of them was done. Killed before: the
// temporaries are removed and the old files stay.
TEST(Recovery, AnInterruptedCommitIsFinishedOrDiscarded)
{
    const struct {
        const char* name;
        const char* record; // "" none, else the record's suffix
        int renamed;        // how many temporaries already took their place
        const char* expected;
    } cases[] = {
        {"committed, nothing renamed", ".orvcommit", 0, "0211000002"},
        {"committed, three renamed", ".orvcommit", 3, "0211000002"},
        {"committed, all renamed", ".orvcommit", 5, "0211000002"},
        {"record still being written", ".orvcommit.part", 0, "0211000001"},
        {"no record yet", "", 0, "0211000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoVersions v;
        for (const auto& [name, bytes] : v.first)
            writeBytes(v.dir.file(name), bytes);
        std::string record = "ORV COMMIT 1\n";
        int i = 0;
        for (const char* f : kFiles) {
            const std::string temp = std::string(f) + ".dead-beef-1.orvtmp";
            writeBytes(v.dir.file(i++ < c.renamed ? f : temp), v.second.at(f));
            record += temp + "\t" + f + "\n";
        }
        record += "END 5\n";
        if (*c.record)
            writeBytes(v.dir.file(std::string("orv-dead-beef-1") + c.record), record);

        Status s;
        std::string notice;
        EXPECT_EQ(numcadIn(v.dir.path, &s, &notice), c.expected) << s.message();
        EXPECT_EQ(notice, "");
        EXPECT_EQ(tableFiles(v.dir.path), std::string(c.expected) == "0211000002" ? v.second : v.first);
    }
}

// The table asked for in its own spelling or in another: either way the
// interrupted commit is finished before anything is read, the values come
// from the files it put in place, and the lock is on those files (a second
// open is refused while the first holds the table).
TEST(Recovery, AnInterruptedCommitIsFinishedWhateverTheSpellingAsked)
{
    for (const char* asked : {"T_CAD", "t_cad", "T_Cad.db"}) {
        SCOPED_TRACE(asked);
        TwoVersions v;
        for (const auto& [name, bytes] : v.first)
            writeBytes(v.dir.file(name), bytes);
        std::string record = "ORV COMMIT 1\n";
        for (const char* f : kFiles) {
            const std::string temp = std::string(f) + ".dead-beef-2.orvtmp";
            writeBytes(v.dir.file(temp), v.second.at(f));
            record += temp + "\t" + f + "\n";
        }
        record += "END 5\n";
        writeBytes(v.dir.file("orv-dead-beef-2.orvcommit"), record);

        Table t;
        const Status s = t.open(v.dir.path, asked);
        ASSERT_TRUE(s) << s.message();
        EXPECT_EQ(t.name(), "T_CAD");
        EXPECT_EQ(t.recordCount(), 1);
        EXPECT_EQ(t.asString("NUMCAD"), "0211000002");
        EXPECT_EQ(t.asString("OBS"), "segundo " + std::string(9000, 'b'));
        Table other;
        EXPECT_EQ(other.open(v.dir.path, "T_CAD").code(), Code::Locked);
        EXPECT_EQ(tableFiles(v.dir.path), v.second);
        t.close();
        EXPECT_TRUE(other.open(v.dir.path, "t_cad"));
    }
}

// A record part whose writer was killed while writing it names nothing (or
// only another table), so no table's open would claim it: the next open
// removes it once its writer is gone, and leaves a live writer's alone.
TEST(Recovery, ARecordPartOfAWriterThatIsGoneIsRemovedAtTheNextOpen)
{
    TwoVersions v;
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(dead));
    const std::string gone = std::string("orv-") + hex;
    const struct {
        std::string name, bytes;
        bool stays;
    } parts[] = {
        {gone + "-5f0a-0.orvcommit.part", "", false},
        {gone + "-5f0a-1.orvcommit.part", "ORV COMMIT 1\nT_OUTRA.DB.x.orvtmp\tT_OU", false},
        {gone + "-5f0a-2.orvcommit.part", "ORV COMMIT 1\nT_OUTRA.DB.x.orvtmp\tT_OUTRA.DB\nEND 1\n", false},
        // The first process of the system is alive whoever we are.
        {"orv-1-5f0a-3.orvcommit.part", "", true},
        {"orv-sem-dono.orvcommit.part", "", true},
    };
    for (const auto& p : parts)
        writeBytes(v.dir.file(p.name), p.bytes);

    for (int open = 0; open < 2; ++open) {
        Status s;
        EXPECT_EQ(numcadIn(v.dir.path, &s), "0211000002") << s.message();
        for (const auto& p : parts)
            EXPECT_EQ(fs::exists(v.dir.file(p.name)), p.stays) << p.name;
    }
}

// The data is the truth: an index that does not agree with it is rebuilt,
// durably, before the table is used, and the notice names it once.
TEST(Recovery, AnIndexThatDisagreesWithTheDataIsRebuiltAndSaidOnce)
{
    const struct {
        const char* name;
        std::function<void(TwoVersions&)> spoil;
        const char* file;
        const char* why;
    } cases[] = {
        {"primary index of the questionnaire before",
         [](TwoVersions& v) { writeBytes(v.dir.file("T_CAD.PX"), v.first.at("T_CAD.PX")); }, "T_CAD.PX",
         "desatualizado"},
        {"secondary index of the questionnaire before",
         [](TwoVersions& v) { writeBytes(v.dir.file("T_CAD.XG0"), v.first.at("T_CAD.XG0")); }, "T_CAD.XG0",
         "desatualizado"},
        {"secondary tree of the questionnaire before",
         [](TwoVersions& v) { writeBytes(v.dir.file("T_CAD.YG0"), v.first.at("T_CAD.YG0")); }, "T_CAD.YG0",
         "desatualizado"},
        {"primary index gone", [](TwoVersions& v) { fs::remove(v.dir.file("T_CAD.PX")); }, "T_CAD.PX", "ausente"},
        {"secondary index gone", [](TwoVersions& v) { fs::remove(v.dir.file("T_CAD.XG0")); }, "T_CAD.XG0", "ausente"},
        {"secondary tree gone", [](TwoVersions& v) { fs::remove(v.dir.file("T_CAD.YG0")); }, "T_CAD.YG0", "ausente"},
        {"both secondary files gone",
         [](TwoVersions& v) {
             fs::remove(v.dir.file("T_CAD.XG0"));
             fs::remove(v.dir.file("T_CAD.YG0"));
         },
         "T_CAD.XG0", "ausente"},
        {"junk for an index", [](TwoVersions& v) { writeBytes(v.dir.file("T_CAD.PX"), std::string(4096, 'z')); },
         "T_CAD.PX", "danificado"},
        {"an index over a field the table lacks",
         [](TwoVersions& v) {
             TempDir other;
             TableDef def = cadDef();
             def.fields[1].name = "V099";
             def.secondaryIndex = {"NUMCAD", "V099"};
             ASSERT_TRUE(Table::create(other.path, def));
             writeBytes(v.dir.file("T_CAD.XG0"), readBytes(other.file("T_CAD.XG0")));
         },
         "T_CAD.XG0", "danificado"},
        // Sparse: read whole, it would take gigabytes of memory.
        {"a 3 GB index", [](TwoVersions& v) { ASSERT_EQ(::truncate(v.dir.file("T_CAD.XG0").c_str(), 3LL << 30), 0); },
         "T_CAD.XG0", "danificado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoVersions v;
        c.spoil(v);
        Status s;
        std::string notice;
        EXPECT_EQ(numcadIn(v.dir.path, &s, &notice), "0211000002") << s.message();
        EXPECT_NE(notice.find(std::string("O arquivo ") + c.file + " estava " + c.why + " e foi refeito"),
                  std::string::npos)
            << notice;
        // Rebuilt as a post would have written it, but for the time of
        // writing that data and secondary-index headers carry (the memo file
        // no longer keeps the block of the memo before).
        const auto now = tableFiles(v.dir.path);
        for (const char* f : {"T_CAD.DB", "T_CAD.PX", "T_CAD.XG0", "T_CAD.YG0"})
            EXPECT_EQ(withoutTime(now.at(f)), withoutTime(v.second.at(f))) << f;
        EXPECT_EQ(numcadIn(v.dir.path, &s, &notice), "0211000002") << s.message();
        EXPECT_EQ(notice, "") << "said once";
    }
}

TEST(Recovery, AFolderThatCannotBeWrittenKeepsAStaleIndexAndSaysSo)
{
    TwoVersions v;
    writeBytes(v.dir.file("T_CAD.PX"), v.first.at("T_CAD.PX"));
    const auto before = tableFiles(v.dir.path);
    // As root, the check runs as an ordinary user, to whom the folder is read only.
    fs::permissions(v.dir.path, geteuid() == 0 ? fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec
                                               : fs::perms::owner_read | fs::perms::owner_exec);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(90);
        if (access(v.dir.path.c_str(), X_OK) != 0)
            _exit(91);
        Status s;
        numcadIn(v.dir.path, &s);
        const std::string out = std::to_string(static_cast<int>(s.code())) + "\n" + s.message();
        (void)!write(pipeFds[1], out.data(), out.size());
        _exit(0);
    }
    close(pipeFds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    fs::permissions(v.dir.path, fs::perms::owner_all);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 91)
        GTEST_SKIP() << "an ordinary user cannot reach " << v.dir.path;
    EXPECT_EQ(got.substr(0, got.find('\n')), std::to_string(static_cast<int>(Code::Corrupt))) << got;
    EXPECT_NE(got.find("T_CAD.PX"), std::string::npos) << got;
    EXPECT_NE(got.find("quando a pasta"), std::string::npos) << got;
    EXPECT_EQ(tableFiles(v.dir.path), before);
}

// A data file far larger than its header declares is not read at all.
TEST(Recovery, ADataFileFarLargerThanItsHeaderIsRefused)
{
    TwoVersions v;
    ASSERT_EQ(::truncate(v.dir.file("T_CAD.DB").c_str(), 3LL << 30), 0);
    Status s;
    numcadIn(v.dir.path, &s);
    EXPECT_EQ(s.code(), Code::Corrupt);
    EXPECT_NE(s.message().find("T_CAD.DB"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("muito mais do que"), std::string::npos) << s.message();
}

// Opening never waits on what is not a regular file, and says what is there.
TEST(Recovery, WhatIsNotARegularFileIsRefusedByName)
{
    const struct {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> make;
        const char* kind;
    } cases[] = {
        {"FIFO for the data file", "T_CAD.DB", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "uma fila (FIFO)"},
        {"FIFO for an index", "T_CAD.PX", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "uma fila (FIFO)"},
        {"FIFO for the memo file", "T_CAD.MB", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "uma fila (FIFO)"},
        {"a device", "T_CAD.DB", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "um dispositivo"},
        {"a dangling link", "T_CAD.DB", [](const std::string& p) { fs::create_symlink(p + ".sumiu", p); },
         "um atalho sem destino"},
        {"a folder", "T_CAD.DB", [](const std::string& p) { fs::create_directory(p); }, "uma pasta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TwoVersions v;
        fs::remove(v.dir.file(c.file));
        c.make(v.dir.file(c.file));
        Status s;
        numcadIn(v.dir.path, &s);
        EXPECT_EQ(s.code(), Code::IoError) << s.message();
        EXPECT_NE(s.message().find(std::string("O arquivo ") + c.file + " não é um arquivo comum (é " + c.kind),
                  std::string::npos)
            << s.message();
        EXPECT_EQ(s.message().find("Success"), std::string::npos) << s.message();
    }
}

// The memo block counts its 4 KiB chunks in 16 bits: the longest memo the
// format holds is written and read back whole; one byte more is refused
// before anything is written, naming the field and the limit.
TEST(Recovery, AMemoAtTheLimitIsKeptAndOneOverIsRefused)
{
    TempDir dir;
    ASSERT_TRUE(Table::create(dir.path, cadDef()));
    put(dir.path, "0211000001", "curto");
    const auto before = tableFiles(dir.path);
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_CAD"));
        ASSERT_TRUE(t.edit());
        const Status s = t.setString("OBS", std::string(static_cast<size_t>(kMaxMemoLength) + 1, 'x'));
        EXPECT_EQ(s.code(), Code::InvalidValue);
        EXPECT_NE(s.message().find("OBS"), std::string::npos) << s.message();
        EXPECT_NE(s.message().find(std::to_string(kMaxMemoLength)), std::string::npos) << s.message();
        EXPECT_EQ(t.asString("OBS"), "curto");
        t.cancel();
    }
    EXPECT_EQ(tableFiles(dir.path), before);

    // Writing and reading back a memo of 256 MiB takes about 1.6 GB.
    if (availableMemory() < (4ULL << 30))
        GTEST_SKIP() << "less than 4 GB of memory available for a memo at the limit";
    std::string memo(static_cast<size_t>(kMaxMemoLength), 'y');
    memo.replace(0, 6, "início");
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_CAD"));
        ASSERT_TRUE(t.edit());
        ASSERT_TRUE(t.setString("OBS", memo));
        const Status s = t.post();
        ASSERT_TRUE(s) << s.message();
    }
    Table t;
    const Status s = t.open(dir.path, "T_CAD");
    ASSERT_TRUE(s) << s.message();
    EXPECT_TRUE(t.asString("OBS") == memo);
}

// Creating never replaces a file, even one that appears after the check that
// none exists: the placement itself refuses, and what it had placed goes.
TEST(Recovery, CreatingNeverReplacesAFileThatAppearedMeanwhile)
{
    TempDir dir;
    const std::vector<detail::NewFile> files{{"T_NEW.DB", std::string(2048, 'd'), true},
                                             {"T_NEW.PX", std::string(2048, 'p'), false}};
    writeBytes(dir.file("T_NEW.PX"), "someone else's");
    const Status s = detail::createFiles(dir.path, files);
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("T_NEW.PX"), std::string::npos) << s.message();
    EXPECT_EQ(tableFiles(dir.path), (std::map<std::string, std::string>{{"T_NEW.PX", "someone else's"}}));
}

// A post keeps the permissions the user gave the table's files.
TEST(Recovery, APostKeepsThePermissionsOfTheFiles)
{
    TempDir dir;
    ASSERT_TRUE(Table::create(dir.path, cadDef()));
    put(dir.path, "0211000001", "um");
    for (const char* f : kFiles)
        fs::permissions(dir.file(f), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                         fs::perms::group_write);
    put(dir.path, "0211000002", "dois " + std::string(5000, 'd'));
    for (const char* f : kFiles)
        EXPECT_EQ(fs::status(dir.file(f)).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write)
            << f;
}

namespace {

std::string g_blocked; // a target turned into a folder once the commit is recorded

void blockTarget(const char* step)
{
    if (std::string(step) == "registro no lugar" && !g_blocked.empty()) {
        fs::remove(g_blocked);
        fs::create_directories(g_blocked + "/ocupado");
    }
}

} // namespace

// A rename that fails after the commit is recorded: the post says the
// change will be finished, and the next open finishes it.
TEST(Recovery, ACommitWhoseRenamesFailIsFinishedAtTheNextOpen)
{
    TempDir dir;
    ASSERT_TRUE(Table::create(dir.path, cadDef()));
    put(dir.path, "0211000001", "um");
    {
        Table t;
        ASSERT_TRUE(t.open(dir.path, "T_CAD"));
        ASSERT_TRUE(t.edit());
        ASSERT_TRUE(t.setString("NUMCAD", "0211000002"));
        g_blocked = dir.file("T_CAD.PX");
        detail::setStepHook(blockTarget);
        const Status s = t.post();
        detail::setStepHook(nullptr);
        EXPECT_EQ(s.code(), Code::Unfinished) << s.message();
        EXPECT_NE(s.message().find("será concluída na próxima abertura"), std::string::npos) << s.message();
    }
    fs::remove_all(g_blocked);
    Status s;
    std::string notice;
    EXPECT_EQ(numcadIn(dir.path, &s, &notice), "0211000002") << s.message();
    EXPECT_EQ(notice, "");
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().string().find(".orv"), std::string::npos) << e.path();
}
