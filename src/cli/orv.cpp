#include "cli/orv.h"

#include "cli/commands.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace orv::cli {

namespace {

void usage(std::ostream& err)
{
    err << "uso: orv instala [PASTA]\n"
           "     orv exporta [PASTA]\n"
           "     orv importa [PASTA] ARQUIVO.json\n"
           "     orv critica [--assistente] [PASTA]\n";
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        usage(err);
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const std::string& command = args.front();
    if (command == "instala")
        return instala(rest, out, err);
    if (command == "exporta")
        return exporta(rest, out, err);
    if (command == "importa")
        return importa(rest, out, err);
    if (command == "critica")
        return critica(rest, out, err);
    err << "orv: comando desconhecido: " << command << "\n";
    usage(err);
    return 2;
}

std::string supportFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    return (dir / ".." / "share" / "orv2005").lexically_normal().string();
}

int run(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return run(args, std::cout, std::cerr);
}

} // namespace orv::cli
