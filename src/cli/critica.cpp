#include "cli/commands.h"

#include <ostream>

namespace orv::cli {

int critica(const std::vector<std::string>&, std::ostream&, std::ostream& err)
{
    err << "orv critica: ainda não disponível\n";
    return 2;
}

} // namespace orv::cli
