/*
 * Prepares a data folder, the one named or the alias DB's, from the support folder through
 * store::installFolder, and tells what was done.
 */
#include "cli/commands.h"
#include "cli/orv.h"

#include "store/data_module.h"
#include "store/install.h"
#include "store/support_folder.h"

#include <ostream>

namespace orv::cli {

int instala(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() > 1) {
        err << "uso: orv instala [PASTA]\n";
        return 2;
    }
    const std::string folder = args.empty() ? store::resolveAlias("DB") : args.front();
    store::InstallReport report;
    const paradox::Status st = store::installFolder(folder, store::supportFolder(), report);
    // Printed before the status is looked at, so a failed installation still shows the lines
    // reported up to then.
    for (const auto& line : report.lines)
        out << line << "\n";
    if (!st) {
        err << "orv instala: " << st.message() << "\n";
        return 2;
    }
    out << "Pasta de dados pronta: " << folder << "\n";
    return 0;
}

} // namespace orv::cli
