// The progress bar of `orv lote`: drawn on standard error when it is a
// terminal, absent otherwise. Runs the program itself on a pseudo-terminal.
#include "testing/received_archives.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// ORV_BINARY_DIR is a macro given by the build. The string may share its name with the namespace:
// before :: the compiler looks for namespaces and types alone, so orv::test still resolves.
const std::string orv = std::string(ORV_BINARY_DIR) + "/bin/orv";

// Puts three zipped questionnaires in the input folder before each test. Both tests expect the
// count 3, and the second expects them free of errors, so the answers given here matter to it.
struct ProgressTest : ::testing::Test {
    TempDir root;
    // Initialised from root, so it has to stay declared after it.
    std::string in = root.file("recebidos");
    void SetUp() override
    {
        fs::create_directories(in);
        for (int i = 0; i < 3; ++i) {
            orv::test::Answers a = orv::test::identified("S", "000000000" + std::to_string(i));
            a["V031"] = "3";
            // Unpacked tables stay outside the input folder, leaving just the zips there.
            const std::string work = root.file("work" + std::to_string(i));
            orv::test::writeQuestionnaire(work, a);
            writeBytes(in + "/SIMP_" + std::to_string(i) + ".zip", orv::test::zipFiles(orv::test::tableFiles(work)));
        }
    }
};

TEST_F(ProgressTest, DrawsTheBarOnATerminal)
{
    int master = -1;
    // The child gets the new terminal as its standard input, output and error, so the program
    // finds a terminal where it draws the bar.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    // The child must not return into the test runner, so it ends with 127 if the program cannot be
    // started.
    if (pid == 0) {
        ::execl(orv.c_str(), "orv", "lote", "-j", "1", in.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string seen;
    char buf[4096];
    for (;;) {
        // Read to the end before waiting for the child: a program blocked on a full terminal
        // buffer would never exit.
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0)
            seen.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // EIO once the program has ended and closed the terminal
    }
    ::close(master);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << seen;
    // The carriage return shows the bar being redrawn on its own line.
    EXPECT_NE(seen.find("\r["), std::string::npos) << seen;
    EXPECT_NE(seen.find("] 3/3"), std::string::npos) << seen;
    EXPECT_NE(seen.find(" arq/s  restam "), std::string::npos) << seen;
    // The closing summary turns up here as well, because both output streams lead to the same
    // terminal.
    EXPECT_NE(seen.find("Arquivos lidos: 3;"), std::string::npos) << seen;
}

TEST_F(ProgressTest, WritesNothingOnStandardErrorWhenItIsAFile)
{
    const std::string errFile = root.file("erro.txt"), outFile = root.file("saida.txt");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Exit status 126 marks a failed redirection and 127 a failed start, which tells them
        // apart in the check below.
        if (e < 0 || o < 0 || ::dup2(e, 2) < 0 || ::dup2(o, 1) < 0)
            ::_exit(126);
        ::execl(orv.c_str(), "orv", "lote", in.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readBytes(errFile), "");
    // rfind with position 0 matches at the very start, so nothing may be printed before the
    // summary.
    EXPECT_EQ(readBytes(outFile).rfind("Arquivos lidos: 3; sem erros: 3;", 0), 0u) << readBytes(outFile);
}

} // namespace
