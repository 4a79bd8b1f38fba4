// `orv` with the step hook of `orv lote` set, for the tests that stop a run
// at a known point (the shipped program has no such hook):
//     orv_lote_stop [chunk=N] [stop=N] [commit=N] [pause=FD] lote ARGUMENTOS...
// chunk: archives per chunk; stop: the SQLite output ends the process
// half-way through the chunk after N loaded ones; commit: the archives per
// transaction of the SQLite output into an existing database; pause: after
// the first chunk one byte is written to FD and the process waits for a signal.
#include "cli/lote_hook.h"
#include "orv/commands.h"
#include "receive/batch.h"
#include "receive/sqlite_output.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    int chunk = 0, stopAfter = 0, perCommit = 0, pauseFd = -1;
    int first = 1;
    for (; first < argc && std::strchr(argv[first], '=') != nullptr; ++first) {
        const std::string a = argv[first];
        const int value = std::atoi(a.c_str() + a.find('=') + 1);
        if (a.rfind("chunk=", 0) == 0)
            chunk = value;
        else if (a.rfind("stop=", 0) == 0)
            stopAfter = value;
        else if (a.rfind("commit=", 0) == 0)
            perCommit = value;
        else if (a.rfind("pause=", 0) == 0)
            pauseFd = value;
        else
            return 126;
    }
    if (first >= argc)
        return 126;
    orv::cli::setLoteHook([=](orv::receive::BatchOptions& options, const std::vector<orv::receive::Sink*>& outputs) {
        if (chunk > 0)
            options.chunkSize = static_cast<std::size_t>(chunk);
        for (orv::receive::Sink* s : outputs)
            if (auto* db = dynamic_cast<orv::receive::SqliteOutput*>(s)) {
                if (stopAfter > 0)
                    db->setStopAfterChunks(stopAfter);
                if (perCommit > 0)
                    db->setArchivesPerCommit(static_cast<std::size_t>(perCommit));
            }
        if (pauseFd > 2)
            options.afterChunk = [pauseFd](std::size_t) {
                if (::write(pauseFd, "1", 1) == 1)
                    for (;;)
                        ::pause();
            };
    });
    // argv[first - 1] stands where the program's name would.
    return orv::cli::run(argc - first + 1, argv + first - 1, orv::tool::commands());
}
