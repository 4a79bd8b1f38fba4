// The submission archive over real folders: its name, the emptiness check
// of the target, the archive as an independent reader (unzip) sees it, and
// every way the write can fail leaving nothing behind.
#include "submit/archive.h"

#include "testing/mounts.h"
#include "testing/pdf_tools.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orv::test::capture;
using orv::test::shellQuote;
using orv::test::TmpfsMount;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// Names come in whatever order the file system gives them, so a whole-list comparison is sound
// only for none or one. Dot files are listed too, so a hidden leftover would show up.
std::vector<std::string> entriesOf(const fs::path& dir)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    return out;
}

// A final newline adds no empty last entry: "A\nB\n" gives two lines, which lets a listing be
// compared directly with a list of names.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

struct Folders {
    // Must stay the first member: the two paths below are initialized from it, in declaration
    // order.
    TempDir tmp;
    std::string data = tmp.file("dados");
    std::string target = tmp.file("destino");
    Folders()
    {
        fs::create_directories(data);
        fs::create_directories(target);
        // A filled-in questionnaire, with a memo, so that the files differ
        // from the empty ones the installer makes.
        const orv::paradox::Status st = orv::check::testing::makeDataFolder(
            data, {{"TIPO_FORM", "H"}, {"V021", "Hospital São José"}, {"T_OBS.OBS", std::string(600, 'o')}});
        // An ASSERT macro returns from its function and cannot be used in a constructor, so a
        // failed setup is recorded here and the test still runs on.
        EXPECT_TRUE(st) << st.message();
    }
};

TEST(ArchiveName, FollowsTheFormType)
{
    // Only a capital H or D selects its own module. S, E, the empty type and a lower-case h all
    // end in SIMP.ZIP, so the match is case-sensitive and has a default.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"H", "HOSP.ZIP", "Módulo Ambulatorial / Hospitalar"},
        {"D", "DIAG.ZIP", "Módulo Diagnose / Terapia"},
        {"S", "SIMP.ZIP", "Módulo Simplificado"},
        {"E", "SIMP.ZIP", "Módulo Simplificado"},
        {"", "SIMP.ZIP", "Módulo Simplificado"},
        {"h", "SIMP.ZIP", "Módulo Simplificado"},
    };
    for (const auto& [type, name, title] : cases) {
        EXPECT_EQ(orv::submit::archiveName(type), name) << type;
        EXPECT_EQ(orv::submit::moduleTitle(type), title) << type;
    }
}

TEST(Target, AnyEntryMakesItNotEmptyAndAnUnreadableOneIsNotCountedEmpty)
{
    using orv::submit::TargetState;
    TempDir tmp;
    struct Case {
        std::string what;
        // Runs only in the loop below: it builds the case on disk, then returns the path to
        // inspect. Each case uses its own name under the shared folder, so none sees another's
        // entries.
        std::function<std::string()> make;
        TargetState expected;
    };
    const std::vector<Case> cases = {
        {"empty",
         [&] {
             fs::create_directories(tmp.file("a"));
             return tmp.file("a");
         },
         TargetState::Empty},
        {"a file",
         [&] {
             fs::create_directories(tmp.file("b"));
             writeBytes(tmp.file("b/x.txt"), "x");
             return tmp.file("b");
         },
         TargetState::NotEmpty},
        {"a hidden file",
         [&] {
             fs::create_directories(tmp.file("c"));
             // Zero bytes and a leading dot: the entry's mere presence counts, neither its size
             // nor its visibility.
             writeBytes(tmp.file("c/.oculto"), "");
             return tmp.file("c");
         },
         TargetState::NotEmpty},
        {"only a folder",
         [&] {
             fs::create_directories(tmp.file("d/sub"));
             return tmp.file("d");
         },
         TargetState::NotEmpty},
        {"missing", [&] { return tmp.file("nao-existe"); }, TargetState::Unreadable},
        {"a file, not a folder",
         [&] {
             writeBytes(tmp.file("e"), "x");
             return tmp.file("e");
         },
         TargetState::Unreadable},
        {"no name", [] { return std::string(); }, TargetState::Unreadable},
    };
    for (const Case& c : cases) {
        const auto r = orv::submit::inspectTarget(c.make());
        EXPECT_EQ(static_cast<int>(r.state), static_cast<int>(c.expected)) << c.what << ": " << r.detail;
    }
}

TEST(WriteArchive, AnIndependentReaderFindsTheTableFilesInOrderByteForByte)
{
    Folders f;
    std::vector<double> shares;
    orv::submit::WriteOptions options;
    // Keeps each reported share so that the whole sequence can be judged once the write is over.
    options.progress = [&](double s) { shares.push_back(s); };
    const auto r = orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP", options);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.path, f.target + "/HOSP.ZIP");
    EXPECT_EQ(entriesOf(f.target), std::vector<std::string>{"HOSP.ZIP"}); // no temporary left

    // Starts at a failing value, so a status that was never filled in cannot pass for success.
    int status = -1;
    // Prints bare names, one per line, in the archive's own order, so the comparison below checks
    // order as well as presence.
    const std::string listing = capture("unzip -Z1 " + shellQuote(r.path), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(lines(listing), orv::submit::archiveFiles());
    // The expected list comes from the library itself; the fixed count catches a name dropped from
    // both the list and the archive.
    EXPECT_EQ(orv::submit::archiveFiles().size(), 23u);
    // Has unzip check each entry against its stored CRC; only the exit status matters here.
    capture("unzip -tq " + shellQuote(r.path) + " >/dev/null", &status);
    EXPECT_EQ(status, 0);
    for (const std::string& name : orv::submit::archiveFiles()) {
        const std::string inside = capture("unzip -p " + shellQuote(r.path) + " " + shellQuote(name));
        EXPECT_EQ(inside, readBytes(f.data + "/" + name)) << name;
    }
    EXPECT_EQ(orv::submit::compareWithFolder(readBytes(r.path), f.data), "");

    // Fatal, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(shares.empty());
    EXPECT_EQ(shares.front(), 0.0);
    EXPECT_EQ(shares.back(), 1.0);
    // Equal neighbours are allowed: 0, 0.5, 0.5, 1 passes, while 0, 0.6, 0.5, 1 does not.
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
}

TEST(WriteArchive, ComparisonNoticesAChangedOrMissingFile)
{
    Folders f;
    const auto r = orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP");
    ASSERT_TRUE(r.ok) << r.error;
    const std::string bytes = readBytes(r.path);
    std::string changed = readBytes(f.data + "/T_CAD.DB");
    // Flips one bit of the last byte and keeps the length, so comparing sizes alone would not
    // notice it.
    changed[changed.size() - 1] ^= 1;
    writeBytes(f.data + "/T_CAD.DB", changed);
    EXPECT_NE(orv::submit::compareWithFolder(bytes, f.data).find("T_CAD.DB"), std::string::npos);
    EXPECT_NE(orv::submit::compareWithFolder(bytes.substr(0, bytes.size() / 2), f.data), "");
}

// What every failed write must leave: an empty target folder.
void expectFailedAndEmpty(const orv::submit::WriteResult& r, const std::string& folder)
{
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.path.empty());
    // Listing throws if the folder is gone, so the folder itself has to outlive the failure.
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{}) << r.error;
}

TEST(WriteArchive, AFullMediumFailsAndLeavesNothing)
{
    Folders f;
    // Only the target lies on the tiny file system; the tables were already made on the ordinary
    // one. Declared after the folders, the mount object is destroyed before them.
    TmpfsMount medium(f.target, "size=4k");
    if (!medium.mounted)
        GTEST_SKIP() << "mounting a small file system needs root";
    expectFailedAndEmpty(orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP"), f.target);
}

TEST(WriteArchive, AReadOnlyMediumFails)
{
    Folders f;
    TmpfsMount medium(f.target, "size=1m", true);
    if (!medium.mounted)
        GTEST_SKIP() << "mounting a file system needs root";
    expectFailedAndEmpty(orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP"), f.target);
}

TEST(WriteArchive, AMediumPulledOutBeforeTheRenameFails)
{
    Folders f;
    TmpfsMount medium(f.target, "size=1m");
    if (!medium.mounted)
        GTEST_SKIP() << "mounting a file system needs root";
    orv::submit::WriteOptions options;
    // The hook runs while writeArchive is still at work, so the medium vanishes between the flush
    // and the rename. The object is captured by reference and must outlive the call.
    options.afterFlush = [&](const std::string&) { medium.detach(); };
    expectFailedAndEmpty(orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP", options), f.target);
}

TEST(WriteArchive, AMediumThatGarblesWhatWasWrittenFails)
{
    Folders f;
    orv::submit::WriteOptions options;
    options.afterFlush = [](const std::string& temporary) {
        std::string bytes = readBytes(temporary);
        // XOR with a nonzero mask always changes the byte, and the length stays the same. Each
        // write call has succeeded by then, so the damage shows only if the file is read back.
        bytes[bytes.size() / 2] ^= 0x5a;
        writeBytes(temporary, bytes);
    };
    expectFailedAndEmpty(orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP", options), f.target);
}

TEST(WriteArchive, AFileSizeLimitFailsAndLeavesNothing)
{
    Folders f;
    // The limit applies to root as well; it is set in a child so that the
    // test process keeps its own.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child ignores SIGXFSZ, whose default action would kill it; an oversized write then fails
    // with an error that writeArchive can report.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limits are both 2048 bytes. The table files were made before the fork, so
        // the limit touches only what the child writes.
        const rlimit limit{2048, 2048};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const auto r = orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP");
        // With an error code is_empty does not throw; it returns false on failure, which makes the
        // child exit with 1. Leaving through _exit skips the destructors, so the child does not
        // remove the temporary folder the parent still owns.
        std::error_code ec;
        ::_exit(!r.ok && !r.error.empty() && fs::is_empty(f.target, ec) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only after a normal exit, so a child ended by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(WriteArchive, AMissingTableFileFailsBeforeAnythingIsWritten)
{
    Folders f;
    fs::remove(f.data + "/T_OBS.MB");
    const auto r = orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP");
    expectFailedAndEmpty(r, f.target);
    // The message must name the missing file, so that a failure for some other reason does not
    // pass.
    EXPECT_NE(r.error.find("T_OBS.MB"), std::string::npos);
}

TEST(WriteArchive, AFifoInPlaceOfATableFailsWithoutWaiting)
{
    Folders f;
    fs::remove(f.data + "/T_CAD.YG0");
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here: a
    // plain open would hang the test instead of failing it. The real file is removed first because
    // mkfifo refuses an existing path.
    ASSERT_EQ(::mkfifo((f.data + "/T_CAD.YG0").c_str(), 0600), 0);
    const auto r = orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP");
    expectFailedAndEmpty(r, f.target);
    EXPECT_NE(r.error.find("T_CAD.YG0"), std::string::npos) << r.error;
}

TEST(WriteArchive, NeverReplacesAnArchiveThatIsAlreadyThere)
{
    Folders f;
    // Any recognisable content will do, as it is only compared afterwards. The target is not empty
    // here, so the shared failure check does not fit.
    writeBytes(f.target + "/HOSP.ZIP", "anterior");
    const auto r = orv::submit::writeArchive(f.data, f.target, "HOSP.ZIP");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(readBytes(f.target + "/HOSP.ZIP"), "anterior");
    // A single entry also shows that no temporary was left beside the old archive.
    EXPECT_EQ(entriesOf(f.target), std::vector<std::string>{"HOSP.ZIP"});
}

} // namespace
