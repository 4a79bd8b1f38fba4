#include "cli/commands.h"

#include <ostream>

namespace orv::cli {

int importa(const std::vector<std::string>&, std::ostream&, std::ostream& err)
{
    err << "orv importa: ainda não disponível\n";
    return 2;
}

} // namespace orv::cli
