// On a file system without unnamed files (O_TMPFILE: FAT media, some network
// file systems) a post and an output go through named temporaries instead:
// the result is the same, nothing is left behind, and a writer killed while
// its commit record still has a name leaves the old value or the new one.
//
// This executable takes O_TMPFILE away from itself: its own open() answers
// EOPNOTSUPP for it, as such a file system does, and every other open goes
// to the kernel unchanged.
#include "paradox/commit.h"
#include "paradox/files.h"
#include "paradox/pending_file.h"
#include "paradox/table.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// Stands in for the C library's open in both wrappers below. It takes the caller's va_list,
// because the mode can only be read once the flags show that one was passed.
int openWithoutUnnamed(const char* path, int flags, va_list args)
{
    // A mode is an argument only with O_CREAT or O_TMPFILE. Reading one that the caller did not
    // pass would be undefined, so the other opens hand the kernel 0.
    mode_t mode = 0;
    // O_TMPFILE contains the O_DIRECTORY bit, so the masked value is compared with the whole
    // constant. A test for nonzero would also match a plain open of a folder.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        mode = static_cast<mode_t>(va_arg(args, unsigned));
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    // The raw system call is what keeps this from recursing: calling open() here would come back
    // to the wrapper. syscall() also returns -1 and sets errno on failure, as callers of open()
    // expect.
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openWithoutUnnamed(path, flags, args);
    va_end(args);
    return fd;
}

// Code built for large files calls open64 instead of open. Without this second definition such
// calls would pass by the refusal.
extern "C" int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openWithoutUnnamed(path, flags, args);
    va_end(args);
    return fd;
}

namespace {

namespace fs = std::filesystem;
namespace files = orv::paradox::files;
using namespace orv::paradox;
using orv::test::KilledWorker;
using paradox_test::namesIn;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// The memo and the secondary index on V0502 make a single post change more than the data file.
TableDef tableDef()
{
    TableDef def;
    def.name = "T_0511";
    def.fields = {{"NUMCAD", FieldType::Alpha, 10}, {"V0502", FieldType::Number, 8}, {"OBS", FieldType::Memo, 8}};
    def.secondaryIndex = {"V0502"};
    return def;
}

// Leaves one record with V0502 at 1 and a memo of "memo 1 " and 5000 letters, which valueIn()
// relies on. A failed ASSERT only leaves this function, not the test that called it.
void makeTable(const std::string& dir)
{
    ASSERT_TRUE(Table::create(dir, tableDef()));
    Table t;
    ASSERT_TRUE(t.open(dir, "T_0511"));
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.setString("NUMCAD", "1"));
    ASSERT_TRUE(t.setInteger("V0502", 1));
    ASSERT_TRUE(t.setString("OBS", "memo 1 " + std::string(5000, 'm')));
    ASSERT_TRUE(t.post());
}

// Gives number and memo the same v in one post, so a mix of old and new shows. Errors are
// returned, not asserted, since this also runs inside the writer that gets killed.
Status postValue(const std::string& dir, long long v)
{
    Table t;
    if (Status s = t.open(dir, "T_0511"); !s)
        return s;
    if (!t.edit())
        return Status::error(Status::Code::ReadOnly, "edit");
    if (Status s = t.setInteger("V0502", v); !s)
        return s;
    if (Status s = t.setString("OBS", "memo " + std::to_string(v) + " " + std::string(9000, 'm')); !s)
        return s;
    return t.post();
}

// Returns -1, which no test expects, when the table does not open or does not hold exactly one
// record. The memo must match the number: 2 needs "memo 2 " and 9000 letters, 1 needs the 5000 of
// makeTable().
long long valueIn(const std::string& dir)
{
    Table t;
    const Status s = t.open(dir, "T_0511");
    EXPECT_TRUE(s) << s.message();
    if (!s || t.recordCount() != 1)
        return -1;
    t.first();
    const long long v = t.asInteger("V0502");
    EXPECT_EQ(t.asString("OBS"), "memo " + std::to_string(v) + " " + std::string(v == 1 ? 5000 : 9000, 'm'));
    return v;
}

std::vector<std::string> steps;
void recordStep(const char* step) { steps.emplace_back(step); }

TEST(WithoutUnnamedFiles, TheFileSystemRefusesThemHere)
{
    TempDir dir;
    // Cleared first, so that an errno left by an earlier call cannot pass for the refusal.
    errno = 0;
    EXPECT_EQ(::open(dir.path.c_str(), O_TMPFILE | O_WRONLY, 0600), -1);
    EXPECT_EQ(errno, EOPNOTSUPP);
    files::PendingFile pending;
    ASSERT_TRUE(files::PendingFile::create(dir.path + "/saida.csv", pending));
    EXPECT_EQ(pending.kind(), files::PendingFile::Kind::Named);
}

TEST(WithoutUnnamedFiles, APostGoesThroughANamedRecordAndLeavesOnlyTheTable)
{
    TempDir dir;
    makeTable(dir.path);
    const auto before = namesIn(dir.path);
    steps.clear();
    detail::setStepHook(recordStep);
    const Status posted = postValue(dir.path, 2);
    // Taken out before the first assertion that can leave the test, and before valueIn() opens the
    // table, so that only the steps of the post are recorded.
    detail::setStepHook(nullptr);
    ASSERT_TRUE(posted) << posted.message();
    EXPECT_NE(std::find(steps.begin(), steps.end(), "registro gravado"), steps.end())
        << "the commit record was not written under a name of its own";
    EXPECT_EQ(valueIn(dir.path), 2);
    EXPECT_EQ(namesIn(dir.path), before);
}

// The writer stops for good right after a step; the next open sees what it
// left. Before the record is in place the post never happened; after it, the
// next open finishes it.
TEST(WithoutUnnamedFiles, AWriterKilledAtEachStepLeavesTheOldOrTheNewValue)
{
    const struct {
        const char* step;
        long long expected;
    } cases[] = {
        {"temporário gravado", 1},
        {"registro gravado", 1},
        {"registro no lugar", 2},
        {"renomeado", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TempDir dir;
        makeTable(dir.path);
        const auto before = namesIn(dir.path);
        // The hook below captures nothing, so it reaches the step and the callback through
        // statics. Their initializers run only once, hence the assignments for each case before
        // the worker starts.
        static const char* stopAt = nullptr;
        static const std::function<void()>* tell = nullptr;
        stopAt = c.step;
        KilledWorker writer([&](const std::function<void()>& ready) {
            tell = &ready;
            detail::setStepHook([](const char* step) {
                if (std::string(step) == stopAt) {
                    (*tell)();
                    // pause() returns after a signal has been handled, so the loop keeps the
                    // writer at this exact step until it is killed.
                    for (;;)
                        ::pause();
                }
            });
            // Reached only if the hook never stopped the post. The 0 or 4 then tells, through the
            // exit status printed below, whether the post succeeded or failed.
            return postValue(dir.path, 2) ? 0 : 4;
        });
        ASSERT_TRUE(writer.started());
        // Kept and checked only after the kill, so that a writer that never reports is ended
        // before the test gives up.
        const bool ready = writer.waitReady();
        ASSERT_TRUE(writer.killNow()) << "the writer ended on its own: " << writer.exitStatus();
        ASSERT_TRUE(ready) << "the writer never reached the step";
        // The order matters: valueIn() opens the table and so settles what the writer left, and
        // only then are the names compared.
        EXPECT_EQ(valueIn(dir.path), c.expected);
        EXPECT_EQ(namesIn(dir.path), before) << "the open left something of the killed writer";
        // One more post, with a value different from both outcomes, shows that the table still
        // takes changes after the recovery.
        ASSERT_TRUE(postValue(dir.path, 3));
        EXPECT_EQ(valueIn(dir.path), 3);
    }
}

TEST(WithoutUnnamedFiles, AnOutputIsReplacedWholeThroughAHiddenTemporary)
{
    TempDir dir;
    const std::string out = dir.path + "/relatorio.pdf";
    ASSERT_TRUE(files::writeOutput(out, "primeiro"));
    EXPECT_EQ(readBytes(out), "primeiro");
    writeBytes(dir.path + "/alvo.pdf", "antigo");
    // The link's target is relative, so it is resolved from the folder that holds the link.
    fs::create_symlink("alvo.pdf", dir.path + "/atalho.pdf");
    ASSERT_TRUE(files::writeOutput(out, "segundo, mais longo"));
    ASSERT_TRUE(files::writeOutput(dir.path + "/atalho.pdf", "pelo atalho"));
    EXPECT_EQ(readBytes(out), "segundo, mais longo");
    EXPECT_EQ(readBytes(dir.path + "/alvo.pdf"), "pelo atalho");
    EXPECT_TRUE(fs::is_symlink(dir.path + "/atalho.pdf"));
    EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"relatorio.pdf", "alvo.pdf", "atalho.pdf"}));
}

} // namespace
