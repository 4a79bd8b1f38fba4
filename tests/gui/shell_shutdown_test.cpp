// The end of the program without the clerk: a real signal to a real process
// of the main window (SIGTERM at logout, shutdown or systemctl; SIGHUP; Ctrl-C)
// posts what was typed and ends with 0; the desktop's save request posts too.
#include "testing/tree_fixture.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orv::test {
namespace {

struct Ending {
    const char* name;
    int signal;
    const char* typed;
    const char* stored;        // "" for a field left blank
    bool questionOpen = false; // the exit question is on the screen
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

// The driver process with its standard output on a pipe.
struct Driver {
    pid_t pid = -1;
    int out = -1;

    Driver(const std::string& folder, const char* node, const char* field, const char* text, bool question)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        const std::string program = ORV_SHUTDOWN_DRIVER;
        std::vector<std::string> args{program, folder, node, field, text};
        if (question)
            args.push_back("pergunta");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }
    ~Driver()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            ::close(out);
    }

    // The next line it writes; "" at its end.
    std::string line()
    {
        std::string text;
        char c = 0;
        while (::read(out, &c, 1) == 1 && c != '\n')
            text += c;
        return text;
    }

    // Its exit status as the shell shows it: the code, or 128 + the signal.
    int wait()
    {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

class ShutdownTest : public ShellTest, public testing::WithParamInterface<Ending> {};

TEST_P(ShutdownTest, ASignalPostsWhatWasTypedAndEndsWithZero)
{
    const Ending& e = GetParam();
    saveQuestionnaire("H");
    data->close(); // the driver takes the tables
    Driver driver(folder, "BLOCO 08", "V0801", e.typed, e.questionOpen);
    ASSERT_GT(driver.pid, 0);
    ASSERT_EQ(driver.line(), "pronto") << "the driver did not get to type";

    ASSERT_EQ(::kill(driver.pid, e.signal), 0);
    EXPECT_EQ(driver.wait(), 0);

    store::TDataModuleORV disk(prompter);
    ASSERT_TRUE(disk.open(folder).isOk());
    paradox::Table& t = disk.TabelaDoCampo("V0801");
    if (*e.stored)
        EXPECT_EQ(t.asString("V0801"), e.stored);
    else
        EXPECT_TRUE(t.isNull("V0801")) << t.asString("V0801");
    // The rest of the questionnaire is as it was.
    EXPECT_EQ(disk.tblCad().asString("NUMCAD"), "0211000001");
}

INSTANTIATE_TEST_SUITE_P(Signals, ShutdownTest,
                         testing::Values(Ending{"Term", SIGTERM, "7", "7"}, Ending{"Hangup", SIGHUP, "12", "12"},
                                         Ending{"Interrupt", SIGINT, "345", "345"},
                                         // The zero guard runs unasked: a zero is never stored.
                                         Ending{"TermOverAZero", SIGTERM, "00", ""},
                                         // The clerk pressed the close box and logged out with
                                         // the exit question open; with a count above the
                                         // plausible, its confirmation is the box open then.
                                         Ending{"TermWithTheExitQuestionOpen", SIGTERM, "3", "3", true},
                                         Ending{"TermWithAConfirmationOpen", SIGTERM, "56", "56", true}),
                         [](const testing::TestParamInfo<Ending>& i) { return std::string(i.param.name); });

// The desktop's save request (commitDataRequest). Qt gives no way to make a
// session manager in a test, so its handler is driven directly.
class SessionEndTest : public TreeTest {
protected:
    void typeIntoBlock08(const QString& text)
    {
        make("H");
        w->onEnd = [this] { ++ended; };
        w->Preenchimento1Click();
        settle();
        click(QStringLiteral("BLOCO 08"));
        typeIn("TFrmBloco08", "V0801", text);
        prompter.clear();
    }
    std::string onDisk()
    {
        Disk d = diskReport();
        paradox::Table& t = d.m->TabelaDoCampo("V0801");
        return t.isNull("V0801") ? std::string("(vazio)") : t.asString("V0801");
    }
    int ended = 0;
};

TEST_F(SessionEndTest, WithoutTheRightToAskEverythingIsPostedAndTheProgramStays)
{
    typeIntoBlock08(QStringLiteral("4"));
    EXPECT_TRUE(w->sessionEnding(false));
    EXPECT_EQ(texts(), std::vector<std::string>{});
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(onDisk(), "4");
}

TEST_F(SessionEndTest, WithTheRightToAskAConfirmedExitPostsAndEnds)
{
    typeIntoBlock08(QStringLiteral("4"));
    prompter.answer(store::PromptButton::Ok);
    EXPECT_TRUE(w->sessionEnding(true));
    EXPECT_EQ(texts(), std::vector<std::string>{"Confirma a saída do Sistema"});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(onDisk(), "4");
}

TEST_F(SessionEndTest, WithTheRightToAskTheClerkMayStayAndTheSessionIsCancelled)
{
    typeIntoBlock08(QStringLiteral("4"));
    prompter.answer(store::PromptButton::Cancel);
    EXPECT_FALSE(w->sessionEnding(true));
    EXPECT_EQ(texts(), std::vector<std::string>{"Confirma a saída do Sistema"});
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(box("TFrmBloco08", "V0801")->text(), QStringLiteral("4"));
}

TEST_F(SessionEndTest, WithoutTheRightToAskAZeroGoesBlankAndNoBoxWaits)
{
    typeIntoBlock08(QStringLiteral("000"));
    EXPECT_TRUE(w->sessionEnding(false));
    // The zero guard told its message, and the program's own prompter
    // went back to asking afterwards (the scripted one here shows it).
    EXPECT_EQ(texts(), std::vector<std::string>{"Campos com valor ZERO não são permitidos."});
    EXPECT_EQ(onDisk(), "(vazio)");
}

} // namespace
} // namespace orv::test
