#include "cli/orv.h"

#include "cli/commands.h"

#include <iostream>

namespace orv::cli {

namespace {

void usage(std::ostream& err, const std::vector<Command>& commands)
{
    bool first = true;
    for (const Command& c : commands) {
        err << (first ? "uso: " : "     ") << c.usage << "\n";
        first = false;
    }
}

} // namespace

const std::vector<Command>& coreCommands()
{
    static const std::vector<Command> commands{
        {"instala", "cria a pasta de dados com as tabelas vazias", "orv instala [PASTA]", instala},
        {"exporta", "escreve o questionário em JSON na saída", "orv exporta [PASTA]", exporta},
        {"importa", "grava o questionário de um arquivo JSON", "orv importa [PASTA] ARQUIVO.json", importa},
        {"critica", "executa a crítica e lista os erros", "orv critica [--assistente] [PASTA]", critica},
    };
    return commands;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::vector<Command>& commands)
{
    if (args.empty()) {
        usage(err, commands);
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const std::string& word = args.front();
    for (const Command& c : commands)
        if (c.name == word)
            return c.handler(rest, out, err);
    err << "orv: comando desconhecido: " << word << "\n";
    usage(err, commands);
    return 2;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return run(args, out, err, coreCommands());
}

int run(int argc, char** argv, const std::vector<Command>& commands)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return run(args, std::cout, std::cerr, commands);
}

} // namespace orv::cli
