// `orv` for the kill test of `orv lote --sqlite`: the program's own table,
// with the run's SQLite output told to end the process half-way through the
// chunk after N committed ones, and chunks of two archives.
//     orv_lote_stop N lote --sqlite ARQUIVO.db ENTRADA...
#include "cli/lote_hook.h"
#include "orv/commands.h"
#include "receive/batch.h"
#include "receive/sqlite_output.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 126;
    const int stopAfter = std::atoi(argv[1]);
    orv::cli::setLoteHook(
        [stopAfter](orv::receive::BatchOptions& options, const std::vector<orv::receive::Sink*>& outputs) {
            options.chunkSize = 2;
            for (orv::receive::Sink* s : outputs)
                if (auto* db = dynamic_cast<orv::receive::SqliteOutput*>(s))
                    db->setStopAfterChunks(stopAfter);
        });
    // argv[1] stands where the program's name would.
    return orv::cli::run(argc - 1, argv + 1, orv::tool::commands());
}
