// The write of an output the user names: a regular file or nothing is
// replaced whole, a device, FIFO or socket is written in place and stays
// what it was, a folder is refused, and a full medium or the size limit
// leaves nothing torn behind. Real nodes in a temporary folder.
#include "paradox/files.h"

#include "testing/file_nodes.h"
#include "testing/mounts.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace files = orv::paradox::files;
using paradox_test::namesIn;
using paradox_test::readBytes;
using paradox_test::TempDir;
using paradox_test::writeBytes;

// Numbered lines make a lost, repeated or displaced piece visible, which a run of one letter would
// hide. The last line is cut to reach the exact size: content(30) builds two lines of 21 bytes, 42
// in all, and keeps the first 30.
std::string content(size_t size)
{
    std::string s;
    for (size_t i = 0; s.size() < size; ++i)
        s += "linha " + std::to_string(i) + " do documento\n";
    s.resize(size);
    return s;
}

TEST(OutputWrite, ARegularFileOrNothingIsReplacedWholeAndKeepsItsPermissions)
{
    TempDir dir;
    const std::string bytes = content(100000);
    const struct {
        const char* name;
        std::function<void(const std::string& path)> before;
        mode_t mode; // expected, 0 for the default
    } cases[] = {
        {"nothing there", [](const std::string&) {}, 0},
        {"an older file",
         [](const std::string& p) {
             // The mode is narrower than a new file usually gets, so a replacement that forgot to
             // carry it over would show.
             writeBytes(p, "velho");
             ::chmod(p.c_str(), 0600);
         },
         0600},
        {"a larger older file", [](const std::string& p) { writeBytes(p, std::string(300000, 'x')); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The index comes from the element's address, giving caso-0 to caso-2; c must therefore
        // stay a reference into the array. A folder for each case lets the names be compared
        // exactly.
        const std::string sub = dir.file(std::string("caso-") + std::to_string(&c - cases));
        fs::create_directory(sub);
        const std::string path = sub + "/saida.pdf";
        c.before(path);
        const orv::paradox::Status s = files::writeOutput(path, bytes);
        ASSERT_TRUE(s) << s.message();
        // In the third case the old file has 300000 bytes and the new one 100000, so writing over
        // it without cutting it would leave 200000 old bytes at the end.
        EXPECT_EQ(readBytes(path), bytes);
        EXPECT_EQ(namesIn(sub), std::set<std::string>{"saida.pdf"}) << "no temporary left beside it";
        // The default permissions depend on the umask of whoever runs the test, so 0 means they
        // are not compared.
        if (c.mode != 0) {
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, static_cast<fs::perms>(c.mode));
        }
    }
}

TEST(OutputWrite, ALinkToAFileStaysALinkAndItsTargetIsReplaced)
{
    TempDir dir;
    fs::create_directory(dir.file("real"));
    writeBytes(dir.file("real/alvo.pdf"), "velho");
    fs::create_symlink("real/alvo.pdf", dir.file("atalho.pdf"));
    const orv::paradox::Status s = files::writeOutput(dir.file("atalho.pdf"), "novo");
    ASSERT_TRUE(s) << s.message();
    // kindOf() reports the link itself, not what it points to, so a link replaced by a regular
    // file would be seen here.
    EXPECT_EQ(orv::test::kindOf(dir.file("atalho.pdf")), 'l');
    EXPECT_EQ(readBytes(dir.file("real/alvo.pdf")), "novo");
    EXPECT_EQ(namesIn(dir.file("real")), std::set<std::string>{"alvo.pdf"});
}

TEST(OutputWrite, FoldersAndDanglingLinksAreRefusedWithAMessageAndLeftAlone)
{
    TempDir dir;
    fs::create_directory(dir.file("pasta"));
    writeBytes(dir.file("pasta/dentro.txt"), "fica");
    fs::create_symlink("pasta", dir.file("atalho-pasta"));
    fs::create_symlink("nada/aqui", dir.file("atalho-quebrado"));
    // Each path is given to writeOutput() as the user would name it. The kind is what must be
    // there afterwards, with '-' for nothing.
    const struct {
        const char* path;
        const char* message;
        char kind;
    } cases[] = {
        {"pasta", "é uma pasta", 'd'},
        {"atalho-pasta", "é um atalho para uma pasta", 'l'},
        {"atalho-quebrado", "é um atalho sem destino", 'l'},
        {"sem-pasta/saida.pdf", "arquivo ou pasta inexistente", '-'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const orv::paradox::Status s = files::writeOutput(dir.file(c.path), content(5000));
        EXPECT_FALSE(s);
        // The message must carry the path as it was given, so for a link it names the link and not
        // its target.
        EXPECT_NE(s.message().find("Não foi possível gravar " + dir.file(c.path)), std::string::npos) << s.message();
        EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
        EXPECT_EQ(orv::test::kindOf(dir.file(c.path)), c.kind);
    }
    EXPECT_EQ(namesIn(dir.file("pasta")), std::set<std::string>{"dentro.txt"});
    // The exact set also shows that neither "sem-pasta" nor "nada" was created to make room for
    // the output.
    EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"pasta", "atalho-pasta", "atalho-quebrado"}));
}

TEST(OutputWrite, AFifoWithoutAReaderFailsAtOnceAndStaysAFifo)
{
    TempDir dir;
    const std::string fifo = dir.file("fila");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // An ordinary open of a FIFO for writing blocks until a reader comes, so the call returning at
    // all is part of what is tested.
    const orv::paradox::Status s = files::writeOutput(fifo, content(1000));
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("nenhum programa está lendo a fila (FIFO)"), std::string::npos) << s.message();
    EXPECT_EQ(orv::test::kindOf(fifo), 'p');
    EXPECT_EQ(namesIn(dir.path), std::set<std::string>{"fila"});
}

TEST(OutputWrite, AFifoWithAReaderGetsEveryByteAndStaysAFifo)
{
    TempDir dir;
    const std::string fifo = dir.file("fila");
    orv::test::FifoReader reader(fifo);
    ASSERT_TRUE(reader.ready());
    // Larger than a pipe holds, so that the write waits for the reader.
    const std::string bytes = content(1 << 20);
    const orv::paradox::Status s = files::writeOutput(fifo, bytes);
    // Collected before the status is asserted, so that the reader is finished even when the write
    // failed.
    const std::string received = reader.finish();
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(received.size(), bytes.size());
    // Compared inside EXPECT_TRUE so that a failure does not print a megabyte of text twice.
    EXPECT_TRUE(received == bytes);
    EXPECT_EQ(orv::test::kindOf(fifo), 'p');
}

TEST(OutputWrite, ASocketIsWrittenThroughAConnection)
{
    TempDir dir;
    const std::string path = dir.file("soquete");
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be strictly shorter than sun_path, because the copy below includes the
    // terminating zero.
    ASSERT_LT(path.size(), sizeof address.sun_path) << "temporary folder too deep for a socket";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Binding creates the socket's node in the folder; from here on the path exists.
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    // Bound but not listening: nobody to take it.
    orv::paradox::Status s = files::writeOutput(path, "x");
    EXPECT_FALSE(s);
    EXPECT_NE(s.message().find("nenhum programa está escutando o soquete"), std::string::npos) << s.message();

    // Listening starts before the thread does, so a connection made before accept() runs waits in
    // the queue instead of being refused.
    ASSERT_EQ(::listen(server, 1), 0);
    std::string received;
    // The bytes are taken by another thread because 500000 of them may not fit the socket's
    // buffers, and the write would then wait for a reader that never runs. Reading ends when the
    // writer closes its side.
    std::thread take([&] {
        const int peer = ::accept(server, nullptr, nullptr);
        char buf[8192];
        for (ssize_t n; peer >= 0 && (n = ::read(peer, buf, sizeof buf)) > 0;)
            received.append(buf, static_cast<size_t>(n));
        if (peer >= 0)
            ::close(peer);
    });
    const std::string bytes = content(500000);
    s = files::writeOutput(path, bytes);
    // Joined before any assertion can leave the test: destroying a thread that is still joinable
    // ends the process. Only after this may received be read here.
    take.join();
    ::close(server);
    ASSERT_TRUE(s) << s.message();
    EXPECT_TRUE(received == bytes) << received.size();
    EXPECT_EQ(orv::test::kindOf(path), 's');
}

TEST(OutputWrite, ADeviceIsWrittenInPlaceAndAFullOneIsAnError)
{
    TempDir dir;
    const std::string null = dir.file("nulo"), full = dir.file("cheio");
    // The two numbers select the null device, which accepts everything, and the full device, which
    // answers every write with "no space left".
    if (!orv::test::makeMemoryDevice(null, 3) || !orv::test::makeMemoryDevice(full, 7))
        GTEST_SKIP() << "device nodes need root on a file system that allows them";
    fs::create_symlink("cheio", dir.file("atalho-cheio"));
    const struct {
        const char* name;
        std::string path;
        bool ok;
    } cases[] = {
        {"the null device", null, true},
        {"the full device", full, false},
        {"a link to the full device", dir.file("atalho-cheio"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const orv::paradox::Status s = files::writeOutput(c.path, content(200000));
        EXPECT_EQ(s.isOk(), c.ok) << s.message();
        if (!c.ok) {
            EXPECT_NE(s.message().find("não há espaço livre no disco"), std::string::npos) << s.message();
        }
    }
    // Replacing a node by renaming a new file over it would leave a regular file here, so the
    // kinds prove the write went in place.
    EXPECT_EQ(orv::test::kindOf(null), 'c');
    EXPECT_EQ(orv::test::kindOf(full), 'c');
    EXPECT_EQ(orv::test::kindOf(dir.file("atalho-cheio")), 'l');
    EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"nulo", "cheio", "atalho-cheio"}));
}

TEST(OutputWrite, AFullMediumLeavesTheOldFileOrNothing)
{
    TempDir dir;
    const std::string medium = dir.file("midia");
    fs::create_directory(medium);
    // Declared after dir, so it is destroyed before the folder that contains it.
    orv::test::TmpfsMount mount(medium, "size=16k");
    if (!mount.mounted)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    // The case without a file comes first, while the medium is still empty; the second then puts
    // the old file there itself.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "over an older file" : "nothing there");
        if (older)
            writeBytes(medium + "/saida.pdf", "velho");
        // 64 KiB cannot fit on a medium of 16 KiB, so the space runs out during the write,
        // whatever else is there.
        const orv::paradox::Status s = files::writeOutput(medium + "/saida.pdf", content(64 * 1024));
        EXPECT_FALSE(s);
        EXPECT_NE(s.message().find("não há espaço livre no disco"), std::string::npos) << s.message();
        if (older) {
            EXPECT_EQ(readBytes(medium + "/saida.pdf"), "velho");
            EXPECT_EQ(namesIn(medium), std::set<std::string>{"saida.pdf"});
        } else {
            EXPECT_EQ(namesIn(medium), std::set<std::string>{});
        }
    }
}

// The size limit (RLIMIT_FSIZE) in a child of its own: the write fails with
// a message instead of SIGXFSZ ending the process, and nothing is torn.
TEST(OutputWrite, TheFileSizeLimitIsAnErrorNotTheEndOfTheProcess)
{
    TempDir dir;
    writeBytes(dir.file("velho.pdf"), "velho");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        // Soft and hard limit are both 16 KiB, a quarter of what is written. A lowered hard limit
        // cannot be raised again without privilege, one more reason to set it only in the child.
        const rlimit limit{16 * 1024, 16 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        // The child gathers its results as text, since an assertion that fails in it would not
        // count in the parent. The parent does the comparing.
        std::string said;
        for (const char* name : {"novo.pdf", "velho.pdf"}) {
            const orv::paradox::Status s = files::writeOutput(dir.file(name), content(64 * 1024));
            said += (s ? std::string("ok") : s.message()) + "\n";
        }
        // The size limit does not apply to a pipe, so the report gets through. The count is not
        // needed, because a short write would fail the parent's comparison. The _exit() that
        // follows skips destructors, so the child's copy of dir does not delete the folder the
        // parent still has to look at.
        [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string said;
    char buf[1024];
    // Ends only when no writing end is open, which is why the parent closed its own first. Reading
    // before waitpid() also means the child cannot get stuck on a full pipe.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // SIGXFSZ ends a process by default, so a normal exit shows that the signal was dealt with.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Both lines are compared whole and in order: first the file that did not exist, then the one
    // that did.
    EXPECT_EQ(said, "Não foi possível gravar " + dir.file("novo.pdf") +
                        " (o arquivo excede o tamanho permitido). Libere espaço e tente novamente.\n"
                        "Não foi possível gravar " +
                        dir.file("velho.pdf") +
                        " (o arquivo excede o tamanho permitido). Libere espaço e tente novamente.\n");
    EXPECT_EQ(readBytes(dir.file("velho.pdf")), "velho");
    EXPECT_EQ(namesIn(dir.path), std::set<std::string>{"velho.pdf"});
}

// /dev/stdout onto a socket, which /proc cannot reopen: written through
// the descriptor the program already has.
TEST(OutputWrite, TheStandardOutputOnASocketIsWrittenThroughItsDescriptor)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // Keeps the real standard output, so that it can be put back before anything is reported.
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    // From here until it is restored, whatever the process prints goes into the socket and would
    // mix with the bytes compared. The status is therefore only stored and is asserted afterwards.
    ASSERT_EQ(::dup2(pair[0], STDOUT_FILENO), STDOUT_FILENO);
    // Nobody reads until the write has returned, so the size must stay within what the socket's
    // buffers hold; a much larger one would block the test.
    const std::string bytes = content(20000);
    const orv::paradox::Status s = files::writeOutput("/dev/stdout", bytes);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(pair[0]);
    ASSERT_TRUE(s) << s.message();
    std::string received;
    char buf[8192];
    // The end of the data is seen because both descriptors of the other side are gone: standard
    // output was restored and pair[0] closed.
    for (ssize_t n; (n = ::read(pair[1], buf, sizeof buf)) > 0;)
        received.append(buf, static_cast<size_t>(n));
    ::close(pair[1]);
    EXPECT_TRUE(received == bytes) << received.size();
}

TEST(OutputWrite, TheStandardOutputIsKnownByWhatItIs)
{
    TempDir dir;
    const std::string file = dir.file("saida");
    // Both files are empty, so neither size nor content can tell them apart, only which file each
    // one is.
    writeBytes(file, "");
    writeBytes(dir.file("outro"), "");
    const int saved = ::dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, STDOUT_FILENO), STDOUT_FILENO);
    // The answers are taken while standard output is the file and checked after it is restored; a
    // failure printed in between would end up in that file.
    const bool viaDev = files::isStandardOutput("/dev/stdout");
    const bool viaPath = files::isStandardOutput(file);
    const bool other = files::isStandardOutput(dir.file("outro"));
    // A path with nothing behind it must answer false, not fail.
    const bool missing = files::isStandardOutput(dir.file("nada"));
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(fd);
    EXPECT_TRUE(viaDev);
    EXPECT_TRUE(viaPath);
    EXPECT_FALSE(other);
    EXPECT_FALSE(missing);
}

} // namespace
