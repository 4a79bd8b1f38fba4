/*
 * Turns a command line into the call of one handler from a table of commands and makes sure its
 * output arrived. The form of run that takes argc and argv builds the word list and calls the
 * stream form, which dispatches on the first word and then flushes the output. Back in the outer
 * form the C library's own buffer is flushed as well. A failed flush at either level replaces the
 * command's status with 2. errno is cleared before each flush, so a reason is printed only when
 * that flush set one.
 */
#include "cli/orv.h"

#include "cli/commands.h"
#include "paradox/files.h"

#include "orv_version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace orv::cli {

namespace {

// Later lines are indented by five blanks, the width of "uso: ", so the usages line up.
void usage(std::ostream& err, const std::vector<Command>& commands)
{
    bool first = true;
    for (const Command& c : commands) {
        err << (first ? "uso: " : "     ") << c.usage << "\n";
        first = false;
    }
}

void listCommands(std::ostream& out, const std::vector<Command>& commands)
{
    out << "ORV 2005 - Módulo Informante, versão " << ORV_VERSION << "\n\n"
        << "uso: orv COMANDO [ARGUMENTOS]\n"
           "     orv COMANDO --help   mostra o uso do comando\n"
           "     orv --version        mostra a versão\n\n"
           "Comandos:\n";
    // Names are padded to the longest one plus two blanks: with "verifica" (8) as the longest,
    // "lote" is followed by 6.
    std::size_t width = 0;
    for (const Command& c : commands)
        width = std::max(width, c.name.size());
    for (const Command& c : commands)
        out << "  " << c.name << std::string(width - c.name.size() + 2, ' ') << c.summary << "\n";
    // "ajuda" is answered by dispatch and is not in the table, so its width is not in the maximum.
    // Without the test, a table of names shorter than 5 letters would make the unsigned
    // subtraction wrap.
    out << "  "
        << "ajuda" << std::string(width > 5 ? width - 5 + 2 : 2, ' ') << "lista os comandos\n";
}

// The word counts at any position, so "--help" after other arguments shows the help and the
// handler does not run.
bool asksForHelp(const std::vector<std::string>& rest)
{
    return std::find(rest.begin(), rest.end(), "--help") != rest.end();
}

} // namespace

std::string versionLine() { return std::string("ORV 2005 - Módulo Informante, versão ") + ORV_VERSION; }

const std::vector<Command>& coreCommands()
{
    // The entries are filled by position: name, summary, usage, handler, help. The texts are all
    // strings, so swapping summary and usage would still compile.
    static const std::vector<Command> commands{
        {"instala", "cria a pasta de dados com as tabelas vazias", "orv instala [PASTA]", instala},
        {"exporta", "escreve o questionário em JSON na saída", "orv exporta [PASTA]", exporta},
        {"importa", "grava o questionário de um arquivo JSON", "orv importa [PASTA] ARQUIVO.json", importa},
        {"critica", "executa a crítica e lista os erros", "orv critica [--assistente] [PASTA]", critica},
        {"grava", "valida o questionário e grava o arquivo de envio numa pasta vazia", "orv grava [PASTA] DESTINO",
         grava},
        {"verifica", "diz se um arquivo de envio recebido está completo e íntegro", "orv verifica ARQUIVO.zip",
         verifica},
        {"tabela", "mostra uma tabela Paradox qualquer em JSON ou CSV", "orv tabela [--csv] ARQUIVO.DB", tabela},
        {"lote", "confere e consolida os arquivos de entrega recebidos", loteUsage(), lote, loteHelp()},
    };
    return commands;
}

namespace {

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const std::vector<Command>& commands)
{
    // A bare `orv` is an error, with the usages on the error stream; asking for help prints to the
    // output and succeeds.
    if (args.empty()) {
        usage(err, commands);
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const std::string& word = args.front();
    // The built-in words are tested before the table, so a command with one of these names would
    // never be reached.
    if (word == "--help" || word == "-h" || word == "help" || word == "ajuda" || word == "AJUDA") {
        listCommands(out, commands);
        return 0;
    }
    if (word == "--version" || word == "-V") {
        out << versionLine() << "\n";
        return 0;
    }
    for (const Command& c : commands) {
        if (c.name != word)
            continue;
        if (asksForHelp(rest)) {
            out << "uso: " << c.usage << "\n\n" << (c.help.empty() ? c.summary : c.help) << "\n";
            return 0;
        }
        return c.handler(rest, out, err);
    }
    err << "orv: comando desconhecido: " << word << "\n";
    usage(err, commands);
    return 2;
}

} // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::vector<Command>& commands)
{
    const int status = dispatch(args, out, err, commands);
    // What a command printed is its result: output that did not arrive is
    // a failure, never a quiet success.
    errno = 0;
    // Done whatever the status, so a result of 0 or 1 becomes 2 when the output is lost. If the
    // stream had already failed while the command was writing, flush does no work, errno stays 0
    // and the message carries no reason.
    if (!out.flush()) {
        const int error = errno;
        err << "orv" << (args.empty() ? "" : " " + args.front()) << ": não foi possível escrever na saída padrão";
        if (error != 0)
            err << " (" << paradox::files::systemMessage(error) << ")";
        err << ".\n";
        return 2;
    }
    return status;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    return run(args, out, err, coreCommands());
}

int run(int argc, char** argv, const std::vector<Command>& commands)
{
    // Skips the program's name; argc must be at least 1 or the range would be invalid.
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = run(args, std::cout, std::cerr, commands);
    // Whatever the C library still holds for standard output (the stream's
    // flush above has told of its own failures already).
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    // With status 2 a failure has already been told, so no second message is added. ferror also
    // catches an earlier failed write that left nothing for fflush to do.
    if (status != 2 && (!flushed || std::ferror(stdout))) {
        std::cerr << "orv: não foi possível escrever na saída padrão";
        if (error != 0)
            std::cerr << " (" << paradox::files::systemMessage(error) << ")";
        std::cerr << ".\n";
        return 2;
    }
    return status;
}

} // namespace orv::cli
