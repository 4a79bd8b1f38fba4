#include "cli/commands.h"
#include "cli/data_folder.h"

#include "store/exchange.h"

#include <ostream>

namespace orv::cli {

int exporta(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() > 1) {
        err << "orv exporta: só uma pasta pode ser dada\n";
        return usageError;
    }
    DataFolder data;
    if (const paradox::Status st =
            data.open(args.empty() ? std::string() : args.front(), {.needsQuestionnaire = false});
        !st) {
        err << "orv exporta: " << st.message() << "\n";
        return 2;
    }
    if (!data.notices().empty())
        err << "orv exporta: " << data.notices() << "\n";
    // Output that does not arrive is told by the command table's runner.
    out << store::exportJson(data.module());
    return 0;
}

} // namespace orv::cli
