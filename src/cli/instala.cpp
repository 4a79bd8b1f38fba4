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
    const std::string pasta = args.empty() ? store::resolveAlias("DB") : args.front();
    store::RelatoInstalacao relato;
    const paradox::Status st = store::instalaPasta(pasta, store::supportFolder(), relato);
    for (const auto& linha : relato.linhas)
        out << linha << "\n";
    if (!st) {
        err << "orv instala: " << st.message() << "\n";
        return 2;
    }
    out << "Pasta de dados pronta: " << pasta << "\n";
    return 0;
}

} // namespace orv::cli
