// Child processes of the tests.
//
// KilledWorker: a worker forked to be killed. It tells the parent through a
// pipe when it has reached a known point (its first whole change is on
// disk); the parent waits for that, lets it run on, and kills it. The kill
// lands at any moment after the known point; a worker that ended before it
// is reported as such, never judged as if it had got there.
//
// runProgram: a program run with words added to its environment, its output
// kept in files of a test's folder and read back.
#pragma once

#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orv::test {

class KilledWorker {
public:
    // The child runs `work`, which calls `ready()` once at its known point
    // and, being a worker, normally never returns; its return value is the
    // child's exit status.
    using Work = std::function<int(const std::function<void()>& ready)>;

    explicit KilledWorker(const Work& work)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int out = fds[1];
            bool told = false;
            const int status = work([out, &told] {
                if (told)
                    return;
                told = true;
                (void)!::write(out, "r", 1);
                ::close(out);
            });
            ::_exit(status);
        }
        ::close(fds[1]);
        readyFd_ = fds[0];
    }
    KilledWorker(const KilledWorker&) = delete;
    KilledWorker& operator=(const KilledWorker&) = delete;
    ~KilledWorker()
    {
        if (readyFd_ >= 0)
            ::close(readyFd_);
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }

    bool started() const { return pid_ > 0 && readyFd_ >= 0; }

    // Blocks until the worker reached its known point: true; false when it
    // ended (or closed the pipe) before.
    bool waitReady()
    {
        if (!started())
            return false;
        char c = 0;
        ssize_t n;
        do
            n = ::read(readyFd_, &c, 1);
        while (n < 0 && errno == EINTR);
        return n == 1;
    }

    // Kills the worker now and reaps it. True when it died of the kill;
    // false when it had ended on its own (exitStatus() says how).
    bool killNow()
    {
        if (pid_ <= 0 || reaped_)
            return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        status_ = status;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // After killNow(): the exit status of a worker that ended on its own.
    int exitStatus() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

private:
    pid_t pid_ = -1;
    int readyFd_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// A pause of up to `maxMicroseconds`, drawn from `rng`, so that kills land
// at many different moments of the worker's work.
inline void randomPause(std::mt19937& rng, int maxMicroseconds)
{
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxMicroseconds)(rng)));
}

struct ProgramRun {
    bool exited = false; // false: ended by a signal, or never ran
    int status = -1;     // the exit status when exited
    std::string out, err;
};

inline std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `argv` (argv[0] the program's path) with `environment` ("NAME=value")
// added; its standard output and error go to files in `folder`.
inline ProgramRun runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                             const std::string& folder)
{
    const std::string outPath = folder + "/program.out";
    const std::string errPath = folder + "/program.err";
    ProgramRun run;
    const pid_t pid = ::fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        for (const std::string& e : environment)
            ::putenv(const_cast<char*>(e.c_str()));
        if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr))
            ::_exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.out = readWhole(outPath);
    run.err = readWhole(errPath);
    return run;
}

} // namespace orv::test
