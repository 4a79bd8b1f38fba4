/*
 * Ties each command name of the program to the function that runs it. Core commands point straight
 * at their functions, while printing ones are wrapped so that the module is looked up when the
 * command runs. run() passes its arguments and streams with this table to the shared runner.
 */
#include "orv/commands.h"

#include "cli/commands.h"
#include "orv/printing.h"

#include <algorithm>

namespace orv::tool {

namespace {

using Args = std::vector<std::string>;

// A command of the printing module; a module that cannot be loaded is told
// and the exit status is 2.
cli::Handler printing(cli::PrintingFunction cli::PrintingCommands::*function, std::string name)
{
    // Building this handler loads nothing; the module is requested on each call. The name is
    // captured by value because the handler outlives this function, and `module->*function` picks
    // the module's function pointer, which is then called.
    return [function, name](const Args& args, std::ostream& out, std::ostream& err) {
        const cli::PrintingCommands* module = printingCommands(name, err);
        return module ? (module->*function)(args, out, err) : 2;
    };
}

// The check alone needs nothing that paints; only its --pdf does.
int critica(const Args& args, std::ostream& out, std::ostream& err)
{
    // Looks for exactly "--pdf" as an argument of its own. All arguments are passed on unchanged
    // in both cases.
    if (std::find(args.begin(), args.end(), "--pdf") == args.end())
        return cli::critica(args, out, err);
    return printing(&cli::PrintingCommands::critica, "critica")(args, out, err);
}

} // namespace

const std::vector<cli::Command>& commands()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. Each entry gives name, usage, summary and function; "lote" adds a longer help text.
    static const std::vector<cli::Command> table{
        {"instala", "orv instala [PASTA]", "cria a pasta de dados com as tabelas vazias", cli::instala},
        {"exporta", "orv exporta [PASTA]", "escreve o questionário em JSON na saída", cli::exporta},
        {"importa", "orv importa [PASTA] ARQUIVO.json", "grava o questionário de um arquivo JSON", cli::importa},
        {"critica", "orv critica [PASTA] [--assistente] [--pdf SAIDA.pdf]",
         "executa a crítica e lista os erros; com --pdf, grava também a relação de erros em PDF", critica},
        {"grava", "orv grava [PASTA] DESTINO", "valida o questionário e grava o arquivo de envio numa pasta vazia",
         cli::grava},
        {"verifica", "orv verifica ARQUIVO.zip", "diz se um arquivo de envio recebido está completo e íntegro",
         cli::verifica},
        {"tabela", "orv tabela [--csv] ARQUIVO.DB", "mostra uma tabela Paradox qualquer em JSON ou CSV", cli::tabela},
        {"lote", cli::loteUsage(), "confere e consolida os arquivos de entrega recebidos", cli::lote, cli::loteHelp()},
        {"imprime", "orv imprime [--em-branco] [PASTA] SAIDA.pdf",
         "grava o questionário (preenchido ou em branco) em PDF", printing(&cli::PrintingCommands::imprime, "imprime")},
        {"recibo", "orv recibo [PASTA] SAIDA.pdf", "escreve o recibo de entrega do disquete em PDF",
         printing(&cli::PrintingCommands::recibo, "recibo")},
    };
    return table;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return cli::run(args, out, err, commands());
}

} // namespace orv::tool
