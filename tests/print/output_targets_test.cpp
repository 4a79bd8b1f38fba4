// The PDF commands run as the built program onto what a user may name as
// the output: a full device, a FIFO with and without a reader, a folder, a
// tiny medium, the size limit, the standard output through a pipe. A
// failure is said, ends with 2 and leaves no file; a device or a FIFO stays
// what it was.
#include "testing/file_nodes.h"
#include "testing/mounts.h"
#include "testing/pdf_tools.h"
#include "testing/print_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// ORV_BINARY_DIR comes from the build, so the tests run the program of that build and not an
// installed one. SetUp skips the test when nothing is at this path.
const std::string orvProgram = std::string(ORV_BINARY_DIR) + "/bin/orv";

// When fork fails the struct goes back untouched, and its status of -1 equals none of the endings
// the tests expect.
struct ProgramRun {
    int status = -1; // exit code, or 128 + signal
    std::string out, err;
};

// Runs bin/orv; its standard output goes to a file of `dir`, or to `outFd`
// when given; `sizeLimit` sets RLIMIT_FSIZE in the child.
ProgramRun orv(const TempDir& dir, const std::vector<std::string>& args, int outFd = -1, rlim_t sizeLimit = 0)
{
    ProgramRun r;
    const std::string outFile = dir.file("saida-padrao.txt"), errFile = dir.file("erros.txt");
    const pid_t pid = ::fork();
    if (pid < 0)
        return r;
    // The child leaves by exec or by _exit, so it does not run the test process's exit handlers or
    // flush its buffers a second time. 120, 121 and 122 tell which step failed before the program
    // started.
    if (pid == 0) {
        const int out = outFd >= 0 ? outFd : ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The copies dup2 makes do not carry the close-on-exec flag. A pipe end opened with
        // O_CLOEXEC therefore closes at exec, while its copy on the standard output stays open.
        if (out < 0 || err < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
            ::_exit(120);
        // Zero means no limit. The limit outlasts exec, so it binds the program. Passing it raises
        // SIGXFSZ, whose default action kills, so a program that ends with 2 must have handled or
        // ignored that signal.
        if (sizeLimit != 0) {
            const rlimit limit{sizeLimit, sizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(121);
        }
        std::vector<std::string> all{orvProgram};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the strings of `all`, so `all` must be complete before this loop and
        // must not change after it.
        for (std::string& a : all)
            argv.push_back(a.data());
        // execv needs the closing null pointer. It returns only when it fails, which is why 122
        // follows it without a test.
        argv.push_back(nullptr);
        ::execv(orvProgram.c_str(), argv.data());
        ::_exit(122);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit with 2 gives 2. A death by signal 9 gives 128 + 9 = 137, so a crash cannot be taken
    // for the failure code 2.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // With a caller's descriptor the output file was not created, so there is nothing to read and
    // `out` stays empty. The fs::remove below accepts a missing file without an error.
    if (outFd < 0)
        r.out = readBytes(outFile);
    r.err = readBytes(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return r;
}

class OutputTargets : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(orvProgram))
            GTEST_SKIP() << orvProgram << " não foi construído";
        fs::create_directories(data);
        // A fatal failure in SetUp keeps the test body from running, so no command is tried on a
        // half-made data folder.
        ASSERT_TRUE(orv::check::testing::makeDataFolder(data, orv::test::tellingAnswers("H")));
    }
    // Every command that writes a PDF, onto `target`.
    std::vector<std::pair<std::string, std::vector<std::string>>> commandsOnto(const std::string& target) const
    {
        // The target stands last for three of the commands, but right after --pdf for critica,
        // where the data folder comes last.
        return {
            {"imprime", {"imprime", data, target}},
            {"imprime em branco", {"imprime", "--em-branco", data, target}},
            {"recibo", {"recibo", data, target}},
            {"critica --pdf", {"critica", "--pdf", target, data}},
        };
    }
    TempDir dir;
    // Initialised from `dir`, so it must stay declared after it: members are built in the order of
    // their declaration.
    std::string data = dir.file("dados");
};

TEST_F(OutputTargets, OntoAFullDeviceEveryCommandSaysSoAndEndsWithTwo)
{
    const std::string full = dir.file("cheio");
    if (!orv::test::makeMemoryDevice(full, 7))
        GTEST_SKIP() << "device nodes need root and a file system that opens them";
    for (const auto& [name, args] : commandsOnto(full)) {
        SCOPED_TRACE(name);
        const ProgramRun r = orv(dir, args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("Não foi possível gravar " + full + " (não há espaço livre no disco)"), std::string::npos)
            << r.err;
        // "gravad" is the stem shared by gravado, gravada and gravadas, so no form of the success
        // message may appear.
        EXPECT_EQ(r.out.find("gravad"), std::string::npos) << r.out;
        // The node must still be a character device, neither removed as a failed output nor
        // replaced by an ordinary file.
        EXPECT_EQ(orv::test::kindOf(full), 'c');
    }
}

TEST_F(OutputTargets, AFolderALinkToOneOrAFifoWithoutAReaderIsRefused)
{
    fs::create_directory(dir.file("pasta"));
    // The link's target is relative and is resolved from the folder that holds the link, so it
    // leads to dir's "pasta".
    fs::create_symlink("pasta", dir.file("atalho"));
    // Opening a FIFO for writing normally blocks until a reader comes. orv() waits without a time
    // limit, so a program that blocked here would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("fila").c_str(), 0600), 0);
    const struct {
        const char* target;
        const char* message;
        char kind;
    } cases[] = {
        {"pasta", "é uma pasta", 'd'},
        {"atalho", "é um atalho para uma pasta", 'l'},
        {"fila", "nenhum programa está lendo a fila (FIFO)", 'p'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const ProgramRun r = orv(dir, {"imprime", data, dir.file(c.target)});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(orv::test::kindOf(dir.file(c.target)), c.kind);
    }
    // Covers both ways in: nothing was written into the folder directly or through the link.
    EXPECT_TRUE(fs::is_empty(dir.file("pasta")));
}

// A PDF larger than what the medium or the limit allows: no torn file.
TEST_F(OutputTargets, TheSizeLimitLeavesNoFileAndEndsWithTwo)
{
    // The four commands share one target name, and each run must leave nothing there for the next
    // to find.
    for (const auto& [name, args] : commandsOnto(dir.file("doc.pdf"))) {
        SCOPED_TRACE(name);
        const ProgramRun r = orv(dir, args, -1, 16 * 1024);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("o arquivo excede o tamanho permitido"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.file("doc.pdf")));
    }
}

TEST_F(OutputTargets, ATinyMediumLeavesTheOldFileOrNothing)
{
    const std::string medium = dir.file("midia");
    fs::create_directory(medium);
    // A local object, so it is destroyed before the fixture's `dir`, inside which it is mounted.
    orv::test::TmpfsMount mount(medium, "size=16k");
    if (!mount.mounted)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    for (const auto& [name, args] : commandsOnto(medium + "/doc.pdf")) {
        SCOPED_TRACE(name);
        // orv() keeps its output and error files in `dir`, outside the medium, so the 16k are
        // there for the PDF alone.
        const ProgramRun r = orv(dir, args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("não há espaço livre no disco"), std::string::npos) << r.err;
        // The whole medium is checked, not just doc.pdf, so a leftover temporary file fails the
        // test too.
        EXPECT_TRUE(fs::is_empty(medium));
    }
    // The five old bytes must outlive the failed run, so the program may not truncate the target
    // before the new document is complete.
    writeBytes(medium + "/doc.pdf", "velho");
    const ProgramRun r = orv(dir, {"recibo", data, medium + "/doc.pdf"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(readBytes(medium + "/doc.pdf"), "velho");
}

TEST_F(OutputTargets, AFifoWithAReaderGetsTheWholePdfAndStaysAFifo)
{
    const std::string fifo = dir.file("fila");
    // The reader has to exist before the program starts, since a FIFO without one is refused, as
    // the test above expects.
    orv::test::FifoReader reader(fifo);
    ASSERT_TRUE(reader.ready());
    const ProgramRun r = orv(dir, {"imprime", data, fifo});
    const std::string received = reader.finish();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(orv::test::kindOf(fifo), 'p');
    writeBytes(dir.file("recebido.pdf"), received);
    EXPECT_EQ(orv::test::pdfInfo(dir.file("recebido.pdf")).pages, 14) << received.size() << " bytes";
}

// `orv imprime PASTA /dev/stdout | lp`: the document alone on the pipe, the
// program's words (a check's error list too) on the standard error.
TEST_F(OutputTargets, TheStandardOutputThroughAPipeCarriesThePdfAlone)
{
    const std::string withErrors = dir.file("com_erros");
    fs::create_directories(withErrors);
    ASSERT_TRUE(orv::check::testing::makeDataFolder(withErrors, {{"TIPO_FORM", "S"}, {"V031", "1"}}));
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* said; // on the standard error
        int pages;        // 0: at least one
    } cases[] = {
        {"imprime", {"imprime", data, "/dev/stdout"}, 0, "14 páginas gravadas em /dev/stdout", 14},
        {"critica --pdf", {"critica", withErrors, "--pdf", "/dev/stdout"}, 1, "Erro:", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        // Close-on-exec keeps the program from inheriting the read end and the spare write end. It
        // holds just the copy on its standard output.
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        std::string received;
        // The pipe must be emptied while the program runs. Its capacity is limited, so a larger
        // PDF would block the program's write, and orv() would wait for its end forever.
        std::thread drain([&] {
            char buf[16384];
            for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
                received.append(buf, static_cast<size_t>(n));
        });
        // Once the program has ended, the parent closes its own write end before joining. Until
        // the last write end is closed read() does not return 0, and the thread would not finish.
        const ProgramRun r = orv(dir, c.args, fds[1]);
        ::close(fds[1]);
        // The thread appends to `received` without a lock, so the string may be read only after
        // this join.
        drain.join();
        ::close(fds[0]);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        // Fatal, so that the checks below do not work on an output too short to hold the PDF
        // signature.
        ASSERT_GT(received.size(), 5u);
        EXPECT_EQ(received.substr(0, 5), "%PDF-");
        EXPECT_EQ(received.find("Erro:"), std::string::npos) << "the error list went into the document";
        writeBytes(dir.file("recebido.pdf"), received);
        const int pages = orv::test::pdfInfo(dir.file("recebido.pdf")).pages;
        if (c.pages)
            EXPECT_EQ(pages, c.pages);
        else
            EXPECT_GE(pages, 1);
    }
}

} // namespace
