// `orv` as whole processes, spawn to exit: the start-up a user waits for on
// every command. ORV_BENCH_PROGRAM names another build's `orv` to compare.
#include "testing/tables_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string program()
{
    const char* other = std::getenv("ORV_BENCH_PROGRAM");
    return other && *other ? other : std::string(ORV_BINARY_DIR) + "/bin/orv";
}

// A data folder with a questionnaire, made once, removed at exit.
struct Folder {
    std::string path;
    Folder()
    {
        std::string tmpl = (fs::temp_directory_path() / "orv-startup-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            return;
        if (orv::check::testing::makeDataFolder(tmpl, {{"TIPO_FORM", "S"}, {"V031", "1"}}))
            path = tmpl;
    }
    ~Folder()
    {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
};

const Folder& folder()
{
    static const Folder f;
    return f;
}

// One run, spawned as a shell would (vfork and exec, so that the figure is
// the program's and not the copying of this process); its output goes to a
// file in the data folder. The exit status.
int runOnce(const std::vector<std::string>& args, const std::string& outFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void runProcess(benchmark::State& state, const std::vector<std::string>& words, int expected)
{
    if (folder().path.empty()) {
        state.SkipWithError("no data folder");
        return;
    }
    std::vector<std::string> args{program()};
    for (const std::string& w : words)
        args.push_back(w == "PASTA" ? folder().path : w);
    const std::string out = folder().path + "/saida.txt";
    for (auto _ : state)
        if (runOnce(args, out) != expected) {
            state.SkipWithError(("unexpected exit status of " + args[0]).c_str());
            break;
        }
}

void BM_OrvVersion(benchmark::State& state) { runProcess(state, {"--version"}, 0); }
void BM_OrvCritica(benchmark::State& state) { runProcess(state, {"critica", "PASTA"}, 1); }

} // namespace

// Real time: the time spent is the child's, while this process waits.
BENCHMARK(BM_OrvVersion)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OrvCritica)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
