// The command-line tool `orv`: installer, export/import and the check run,
// for the institute, for support and for tests. Core only, no windows: the
// commands that print (they need Qt's painting) live in libraries above and
// join the table through `run(args, out, err, commands)`.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace orv::cli {

using Handler = std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)>;

// One command word of `orv`: its one-line summary for `orv --help` and its
// usage lines (without the leading "uso: ").
struct Command {
    std::string name;
    std::string summary;
    std::string usage;
    Handler handler;
    std::string help = {}; // what `orv COMANDO --help` adds after the usage (the summary when empty)
};

// The commands of the core, in the order `orv --help` lists them.
const std::vector<Command>& coreCommands();

// Runs one command line over the given table of commands; returns the exit
// status. Output and error streams are parameters so that tests can run
// commands in-process.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::vector<Command>& commands);
// The same over the core commands only.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run(int argc, char** argv, const std::vector<Command>& commands);

// "ORV 2005 - Módulo Informante, versão 3.01": what `--version` prints.
std::string versionLine();

} // namespace orv::cli
