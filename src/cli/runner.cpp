/*
 * Runs a command line over a table handed in by the caller: it answers help and version itself and
 * passes the remaining words to the matching handler. A handler can return usageError to have its
 * usage line added here. Output is flushed first as a stream and then, for the form that takes
 * argc and argv, through the C library; a failure at either point makes the status 2.
 */
#include "cli/runner.h"

#include "paradox/files.h"

#include "orv_version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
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

void listCommands(std::ostream& out, const std::vector<Command>& commands)
{
    out << ORV_VERSION_LINE << "\n\n"
        << "uso: orv COMANDO [ARGUMENTOS]\n"
           "     orv COMANDO --help   mostra o uso do comando\n"
           "     orv --version        mostra a versão\n\n"
           "Comandos:\n";
    std::size_t width = 0;
    for (const Command& c : commands)
        width = std::max(width, c.name.size());
    for (const Command& c : commands)
        out << "  " << c.name << std::string(width - c.name.size() + 2, ' ') << c.summary << "\n";
    // Padded by hand because this word is not a table entry; the test keeps the unsigned
    // subtraction from wrapping when all names are shorter than 5 letters.
    out << "  "
        << "ajuda" << std::string(width > 5 ? width - 5 + 2 : 2, ' ') << "lista os comandos\n";
}

bool asksForHelp(const std::vector<std::string>& rest)
{
    return std::find(rest.begin(), rest.end(), "--help") != rest.end();
}

} // namespace

namespace {

int dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const std::vector<Command>& commands)
{
    if (args.empty()) {
        usage(err, commands);
        return 2;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const std::string& word = args.front();
    // These words win over a table entry of the same name.
    if (word == "--help" || word == "-h" || word == "help" || word == "ajuda" || word == "AJUDA") {
        listCommands(out, commands);
        return 0;
    }
    if (word == "--version" || word == "-V") {
        out << ORV_VERSION_LINE << "\n";
        return 0;
    }
    for (const Command& c : commands) {
        if (c.name != word)
            continue;
        // Help is settled before the handler is called, so the command's other arguments are not
        // examined.
        if (asksForHelp(rest)) {
            out << "uso: " << c.usage << "\n\n" << (c.help.empty() ? c.summary : c.help) << "\n";
            return 0;
        }
        const int status = c.handler(rest, out, err);
        // usageError is an internal signal and must not leave the program: as an exit status, -2
        // would reach a shell as 254. The handler has already said what was wrong, so only the
        // usage line is added.
        if (status == usageError) {
            err << "uso: " << c.usage << "\n";
            return 2;
        }
        return status;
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
    // Flushing comes after the handler and before its status is trusted. A stream that failed
    // earlier also ends here, but with errno at 0 and so without a reason in parentheses.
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

int run(int argc, char** argv, const std::vector<Command>& commands)
{
    // The first element is the program's name, so argc has to be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = run(args, std::cout, std::cerr, commands);
    // Whatever the C library still holds for standard output (the stream's
    // flush above has told of its own failures already).
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    // Saved at once, because the writes that follow may change errno.
    const int error = errno;
    // Status 2 means an error was already reported; only a 0 or 1 is overturned here.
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
