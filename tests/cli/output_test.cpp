// Standard output that cannot be written is a failure of every command that
// prints: exit status 2 and a message on standard error, never a quiet
// success with the result lost.
#include "orv/commands.h"
#include "testing/tables_fixture.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using orv::check::testing::makeDataFolder;

// A stream buffer that refuses every byte, as a full disk does.
class FullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

struct Case {
    const char* name;
    std::vector<std::string> args; // the data folder is appended
};

const Case cases[] = {
    {"critica", {"critica"}},
    {"critica do assistente", {"critica", "--assistente"}},
    {"exporta", {"exporta"}},
};

fs::path questionnaire()
{
    const fs::path dir = paradox_test::makeTempDir();
    EXPECT_TRUE(makeDataFolder(dir.string(), {{"TIPO_FORM", "S"}, {"V031", "1"}}));
    return dir;
}

TEST(Output, AStreamThatRefusesTheOutputIsExitTwoWithAMessage)
{
    for (const Case& c : cases) {
        const fs::path dir = questionnaire();
        std::vector<std::string> args = c.args;
        args.push_back(dir.string());
        FullBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(orv::tool::run(args, out, err), 2) << c.name;
        EXPECT_NE(err.str().find("não foi possível escrever na saída padrão"), std::string::npos)
            << c.name << ": " << err.str();
    }
}

TEST(Output, TheProgramWritingToAFullDeviceSaysSoAndExitsTwo)
{
    const std::string orv = std::string(ORV_BINARY_DIR) + "/bin/orv";
    if (!fs::exists(orv))
        GTEST_SKIP() << orv << " não foi construído";
    // A full device of the test's own (the one of /dev: character device 1,7),
    // so that nothing the program does can reach the machine's.
    const paradox_test::TempDir nodes;
    const std::string full = nodes.file("full");
    if (::mknod(full.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0)
        GTEST_SKIP() << "mknod: " << std::strerror(errno) << " (only root makes device nodes)";
    if (const int fd = ::open(full.c_str(), O_WRONLY | O_CLOEXEC); fd >= 0)
        ::close(fd);
    else
        GTEST_SKIP() << "the device node cannot be opened here (" << std::strerror(errno) << ")";
    for (const Case& c : cases) {
        const fs::path dir = questionnaire();
        const fs::path errFile = dir / "erro.txt";
        std::string command = orv;
        for (const std::string& a : c.args)
            command += " " + a;
        command += " '" + dir.string() + "' > '" + full + "' 2> '" + errFile.string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.name;
        std::ifstream in(errFile);
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(err.find("não foi possível escrever na saída padrão"), std::string::npos) << c.name << ": " << err;
        // Told once, in Portuguese.
        EXPECT_EQ(err.find("saída padrão", err.find("saída padrão") + 1), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(err.find("No space"), std::string::npos) << c.name << ": " << err;
    }
}

} // namespace
