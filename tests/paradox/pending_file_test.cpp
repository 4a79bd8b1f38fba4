// Pending files: whole at their target after commit, nothing after abandon,
// and no hidden name outliving a writer that was killed or stopped.
#include "paradox/pending_file.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orv::paradox::files::PendingFile;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// Sorted because directory_iterator gives no set order and the tests compare whole vectors. Dot
// names are listed too, so a forgotten hidden file shows.
std::vector<std::string> listing(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Pending : public ::testing::TestWithParam<bool> {}; // unnamed allowed, or forced hidden name

TEST_P(Pending, AppearsWholeAtItsTargetOnlyWhenCommitted)
{
    TempDir dir;
    const std::string target = dir.file("resumo.csv");
    // The first pass finds no target. The second puts 33 bytes over what the first committed, so a
    // commit of the 18 new bytes that left the old tail in place would fail below.
    for (const char* previous : {"", "old contents, longer than the new"}) {
        if (*previous)
            writeBytes(target, previous);
        PendingFile f;
        ASSERT_TRUE(PendingFile::create(target, f, GetParam()));
        ASSERT_TRUE(f.write("linha 1\r\n"));
        ASSERT_TRUE(f.write("linha 2\r\n"));
        // Until the commit the target is as it was.
        EXPECT_EQ(fs::exists(target) ? readBytes(target) : std::string("<nada>"), *previous ? previous : "<nada>");
        ASSERT_TRUE(f.commit());
        EXPECT_EQ(readBytes(target), "linha 1\r\nlinha 2\r\n");
        EXPECT_EQ(listing(dir.path), std::vector<std::string>{"resumo.csv"});
    }
}

TEST_P(Pending, LeavesNothingWhenAbandonedOrDestroyed)
{
    TempDir dir;
    {
        PendingFile a, b;
        ASSERT_TRUE(PendingFile::create(dir.file("a.csv"), a, GetParam()));
        ASSERT_TRUE(PendingFile::create(dir.file("b.csv"), b, GetParam()));
        ASSERT_TRUE(a.write("x"));
        ASSERT_TRUE(b.write("y"));
        // Only the false case checks anything: when unnamed files are allowed either kind will do,
        // so the kind is compared with itself.
        EXPECT_EQ(a.kind(), GetParam() ? a.kind() : PendingFile::Kind::Named);
        a.abandon();
        EXPECT_FALSE(a.commit()) << "an abandoned file is not committed";
        // The move must hand over the open file: writing goes on through moved, and at the brace
        // both moved and the moved-from b are destroyed without leaving a name.
        PendingFile moved = std::move(b);
        ASSERT_TRUE(moved.write("z"));
    }
    EXPECT_EQ(listing(dir.path), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Kinds, Pending, ::testing::Values(true, false));

TEST(Pending, SaysWhyItCannotBeMade)
{
    TempDir dir;
    PendingFile f;
    const auto st = PendingFile::create(dir.file("nao/existe/resumo.csv"), f, false);
    ASSERT_FALSE(st);
    EXPECT_NE(st.message().find("resumo.csv"), std::string::npos) << st.message();
    EXPECT_NE(st.message().find("arquivo ou pasta inexistente"), std::string::npos) << st.message();
}

// A child that makes hidden pending files, tells the parent, and waits.
pid_t writer(const std::string& dir, bool cleanupOnSignals, int& ready)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (cleanupOnSignals)
            orv::paradox::files::installSignalCleanup();
        static PendingFile a, b;
        // The false forces hidden names, since unnamed files would vanish with the process and
        // leave nothing to check. No destructor runs in this child: it leaves by _exit or by a
        // signal.
        if (!PendingFile::create(dir + "/T_CAD.csv", a, false) || !PendingFile::create(dir + "/erros.csv", b, false) ||
            !a.write("meio arquivo"))
            ::_exit(3);
        // Sent only once both files exist and one is half written, so the parent's signal cannot
        // come too early.
        if (::write(fds[1], "1", 1) != 1)
            ::_exit(4);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    // The caller owns the read end, and stopAfterReady closes it. A failed pipe or fork gives -1,
    // which must be checked before signalling, because kill with pid -1 reaches every process it
    // may signal.
    ready = fds[0];
    return pid;
}

void stopAfterReady(pid_t pid, int ready, int sig)
{
    char byte = 0;
    // Blocks until the child reports. If the child exits early, the read gives 0 instead of
    // hanging, because writer closed the parent's copy of the write end.
    ASSERT_EQ(::read(ready, &byte, 1), 1);
    ::close(ready);
    ASSERT_EQ(::kill(pid, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Even a writer that cleans up must end by the signal itself, not by a normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
}

TEST(Pending, HiddenNamesOfAKilledWriterAreRemovedByTheNextRunOnly)
{
    TempDir dir;
    writeBytes(dir.file(".outro.orv-pendente-x"), "não é nosso");
    writeBytes(dir.file("resumo.csv"), "um arquivo pronto");
    int ready = -1;
    const pid_t pid = writer(dir.path, false, ready);
    ASSERT_GT(pid, 0);
    stopAfterReady(pid, ready, SIGKILL);
    EXPECT_EQ(listing(dir.path).size(), 4u) << "a killed writer cannot clean up";

    // This process's own pending file stays while it is being written.
    PendingFile mine;
    ASSERT_TRUE(PendingFile::create(dir.file("meu.csv"), mine, false));
    orv::paradox::files::removeLeftovers(dir.path);
    // Five names before the call: the two kept files, the dead child's two and the one of mine.
    // Only the dead child's go.
    EXPECT_EQ(listing(dir.path).size(), 3u);
    mine.abandon();
    EXPECT_EQ(listing(dir.path), (std::vector<std::string>{".outro.orv-pendente-x", "resumo.csv"}));
}

TEST(Pending, AStoppedWriterRemovesItsHiddenNames)
{
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir dir;
        int ready = -1;
        const pid_t pid = writer(dir.path, true, ready);
        ASSERT_GT(pid, 0);
        stopAfterReady(pid, ready, sig);
        EXPECT_EQ(listing(dir.path), std::vector<std::string>{}) << strsignal(sig);
    }
}

} // namespace
