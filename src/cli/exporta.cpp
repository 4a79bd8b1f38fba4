/*
 * Opens a data folder and writes its questionnaire as JSON to the output stream. Usage errors,
 * opening errors and repair notices go to the error stream, so a redirected result holds JSON
 * only.
 */
#include "cli/commands.h"

#include "store/data_module.h"
#include "store/exchange.h"
#include "store/quiet_prompter.h"

#include <ostream>

namespace orv::cli {

int exporta(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() > 1) {
        err << "uso: orv exporta [PASTA]\n";
        return 2;
    }
    store::QuietPrompter quiet;
    store::TDataModuleORV dm(quiet);
    // Without PASTA the module chooses its own folder.
    const paradox::Status st = args.empty() ? dm.open() : dm.open(args.front());
    if (!st) {
        err << "orv exporta: " << st.message() << "\n";
        return 2;
    }
    if (!dm.notices().empty())
        err << "orv exporta: " << dm.notices() << "\n";
    // Output that does not arrive is told by the command table's runner.
    out << store::exportJson(dm);
    return 0;
}

} // namespace orv::cli
