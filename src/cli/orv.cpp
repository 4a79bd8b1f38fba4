#include "cli/orv.h"

#include <iostream>

namespace orv::cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    (void)args;
    (void)out;
    err << "orv: nenhum comando ainda\n";
    return 2;
}

int run(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return run(args, std::cout, std::cerr);
}

} // namespace orv::cli
